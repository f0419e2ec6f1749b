#pragma once

#include <QWidget>
#include <memory>

#include "platform/file_system.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TForm1;
}

/// The program's one window: the source folder, the destination file, the
/// Convert! button and the log box, laid out by the form description Unit1.ui.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls of the form description; the form owns them.
  QPushButton* Button1;
  QLineEdit* Edit1;
  QPlainTextEdit* Memo1;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* Edit2;

  /// The files that its runs list, read and write: the system's when null,
  /// the default; a test puts others in place.
  varnolux::FileSystem* fileSystem = nullptr;

  /// Runs one conversion with the texts of the two fields, synchronously:
  /// the window serves no input until it has ended. Its failure escapes.
  void Button1Click();

 private:
  std::unique_ptr<Ui::TForm1> form_;
};

/// The main window, while the program runs.
extern TForm1* Form1;
