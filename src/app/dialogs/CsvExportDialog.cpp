/*
 * Lets the player pick either the whole ledger or a date range, plus a target file, for a CSV
 * export. The dialog deletes itself on close and does not block. Its overridden accept refuses an
 * empty path or a reversed range with a message and keeps the dialog open. After acceptance, the
 * caller reads FirstDay, LastDay and Path.
 */
#include "app/dialogs/CsvExportDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/MessageBoxes.h"

namespace vandri::app {
namespace {

std::string DayText(const QDate& date) {
  return date.toString("yyyy-MM-dd").toStdString();
}

}  // namespace

CsvExportDialog::CsvExportDialog(QWidget* parent, const QDate& today, const QString& suggestedPath)
    : QDialog(parent) {
  setObjectName("CsvExportDialog");
  setWindowTitle("导出CSV");
  setAttribute(Qt::WA_DeleteOnClose);
  everything_ = new QRadioButton("全部记录");
  everything_->setObjectName("ExportEverything");
  everything_->setChecked(true);
  range_ = new QRadioButton("日期范围：");
  range_->setObjectName("ExportRange");
  // The default range runs from thirteen days before today through today, which is fourteen days
  // counting both ends.
  from_ = new QDateEdit(today.addDays(-13));
  from_->setObjectName("ExportFrom");
  to_ = new QDateEdit(today);
  to_->setObjectName("ExportTo");
  for (QDateEdit* edit : {from_, to_}) {
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
    // The date edits start disabled and follow the range button through its toggled signal.
    edit->setEnabled(false);
  }
  connect(range_, &QRadioButton::toggled, from_, &QWidget::setEnabled);
  connect(range_, &QRadioButton::toggled, to_, &QWidget::setEnabled);
  path_ = new QLineEdit(suggestedPath);
  path_->setObjectName("ExportPath");
  path_->setMinimumWidth(280);
  browse_ = new QPushButton("浏览…");
  browse_->setObjectName("ExportBrowse");
  connect(browse_, &QPushButton::clicked, this, &CsvExportDialog::Browse);

  auto* days = new QHBoxLayout;
  days->addWidget(range_);
  days->addWidget(from_);
  days->addWidget(new QLabel("至"));
  days->addWidget(to_);
  days->addStretch();
  auto* file = new QHBoxLayout;
  file->addWidget(new QLabel("文件："));
  file->addWidget(path_, 1);
  file->addWidget(browse_);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("导出", QDialogButtonBox::AcceptRole);
  ok->setObjectName("ExportOk");
  buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("ExportCancel");
  // accept is virtual, so the button box reaches the overridden check below, not QDialog's own.
  connect(buttons, &QDialogButtonBox::accepted, this, &CsvExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CsvExportDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(everything_);
  layout->addLayout(days);
  layout->addLayout(file);
  layout->addWidget(buttons);
}

std::string CsvExportDialog::FirstDay() const {
  // Both day values are empty unless the range is chosen, which means the whole ledger.
  return range_->isChecked() ? DayText(from_->date()) : std::string();
}

std::string CsvExportDialog::LastDay() const {
  return range_->isChecked() ? DayText(to_->date()) : std::string();
}

QString CsvExportDialog::Path() const {
  // Trimming turns a path of only spaces into an empty one, which accept then refuses.
  return path_->text().trimmed();
}

void CsvExportDialog::accept() {
  if (Path().isEmpty()) {
    OpenMessage(this, kCaptionNotice, "请选择要保存的文件。");
    return;
  }
  // Equal dates are allowed, giving a single day.
  if (range_->isChecked() && from_->date() > to_->date()) {
    OpenMessage(this, kCaptionNotice, "开始日期不能晚于结束日期。");
    return;
  }
  QDialog::accept();
}

void CsvExportDialog::Browse() {
  // The chooser opens at the path currently typed, asks before saving, and adds ".csv" when no
  // suffix is given.
  auto* chooser = new QFileDialog(this, "导出CSV", Path(), "CSV (*.csv)");
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  chooser->setAcceptMode(QFileDialog::AcceptSave);
  chooser->setDefaultSuffix("csv");
  connect(chooser, &QFileDialog::fileSelected, path_, &QLineEdit::setText);
  chooser->open();
}

}  // namespace vandri::app
