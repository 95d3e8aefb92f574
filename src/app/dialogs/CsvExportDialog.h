#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QDate;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vandri::app {

// "导出CSV…": the whole ledger or the days from one date to another, into a file the player
// names. Opened without a nested loop; accepted() says the choice is made.
class CsvExportDialog : public QDialog {
  Q_OBJECT
 public:
  CsvExportDialog(QWidget* parent, const QDate& today, const QString& suggestedPath);

  // The first and last day as the ledger names them; both empty for the whole ledger.
  std::string FirstDay() const;
  std::string LastDay() const;
  QString Path() const;

  void accept() override;

 private:
  void Browse();

  QRadioButton* everything_;
  QRadioButton* range_;
  QDateEdit* from_;
  QDateEdit* to_;
  QLineEdit* path_;
  QPushButton* browse_;
};

}  // namespace vandri::app
