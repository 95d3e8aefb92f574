/*
 * Shows the program's icon, name, version, author, email and website in a fixed-size dialog that
 * stays on top. The version and the two link labels are created in the initializer list; the link
 * labels call `openUrl` when clicked, the email as a mailto URL and the site as given. The two
 * strings and `openUrl` are copied into the click handlers, so `maker` is not needed after
 * construction. OK accepts the dialog.
 */
#include "app/dialogs/AboutDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/widgets/LinkLabel.h"
#include "core/update/UpdateManifest.h"

namespace vandri::app {

AboutDialog::AboutDialog(const HostAddresses& maker, UrlOpener openUrl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      currentVersion_(new QLabel(QString::fromUtf8(kCurrentVersion))),
      email_(new LinkLabel(QString::fromStdString(maker.makerEmail))),
      website_(new LinkLabel(QString::fromStdString(maker.makerSite))) {
  setObjectName("AboutDialog");
  setWindowTitle("软件版本");
  setFixedSize(360, 270);

  auto* picture = new QLabel;
  picture->setObjectName("SoftIcon");
  // Takes its picture from the dialog's own window icon at 64 × 64.
  picture->setPixmap(windowIcon().pixmap(64, 64));
  picture->setFixedSize(64, 64);
  picture->setAlignment(Qt::AlignTop);

  auto* name = new QLabel("QQ魔法Vandri");
  name->setObjectName("SoftName");
  currentVersion_->setObjectName("SoftVersion");
  auto* author = new QLabel(QString::fromStdString(maker.makerName));
  author->setObjectName("SoftAuthor");
  email_->setObjectName("SoftEmail");
  website_->setObjectName("SoftWebSite");

  auto* pairs = new QFormLayout;
  pairs->addRow("软件名称：", name);
  pairs->addRow("软件版本：", currentVersion_);
  pairs->addRow("软件作者：", author);
  pairs->addRow("软件邮箱：", email_);
  pairs->addRow("软件网站：", website_);
  pairs->setVerticalSpacing(12);

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addSpacing(16);
  top->addLayout(pairs, 1);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* ok = new QPushButton("确定");
  ok->setObjectName("ButtonOk");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(line);
  layout->addWidget(ok, 0, Qt::AlignRight);

  const QString email = QString::fromStdString(maker.makerEmail);
  const QString site = QString::fromStdString(maker.makerSite);
  connect(email_, &LinkLabel::clicked, this,
          [openUrl, email] { openUrl(QUrl("mailto:" + email)); });
  // The site string is passed to QUrl as it is.
  connect(website_, &LinkLabel::clicked, this, [openUrl, site] { openUrl(QUrl(site)); });
}

}  // namespace vandri::app
