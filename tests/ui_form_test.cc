// The main window: its form, the keyboard, and runs started from it.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <new>
#include <vector>

#include "platform/file_system.h"
#include "tests/support/ui_tests.h"
#include "ui/error_box.h"
#include "ui/form_font.h"
#include "ui/log_box.h"
#include "ui/unit1.h"

namespace {

// Puts a file system in place for the form's runs while it lives.
class FormFileSystem {
 public:
  // Points the form at files for the object's lifetime and back to nullptr on destruction. The
  // form keeps only a pointer, so files must outlive this object. The tests declare it after the
  // wrapper, so it is destroyed first. Copying is deleted so that two objects cannot both reset
  // the pointer.
  FormFileSystem(TForm1& form, varnolux::FileSystem& files) : form_(form) { form_.fileSystem = &files; }
  ~FormFileSystem() { form_.fileSystem = nullptr; }
  FormFileSystem(const FormFileSystem&) = delete;
  FormFileSystem& operator=(const FormFileSystem&) = delete;

 private:
  TForm1& form_;
};

struct ShownBox {
  QString title;
  QString text;
};

// A frame of 100 ms (5 ticks) with the top left and top right pixels lit.
constexpr char kMovie[] =
    "@100\n"
    "100000000000000001\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n"
    "000000000000000000\n";

// 146 bytes: byte 0 holds the 5 ticks and byte 1 stays zero. Bytes 2 to 145 hold 144 pixels laid
// out column by column, 8 rows each, at 2 + 8 * column + row. The top left pixel (column 0) is
// index 2 and the top right pixel (column 17) is 2 + 136 = 138.
QByteArray MovieFrame() {
  QByteArray frame(146, '\0');
  frame[0] = 5;
  frame[2 + 8 * 0 + 0] = 7;
  frame[2 + 8 * 17 + 0] = 7;
  return frame;
}

// A failed QVERIFY or QCOMPARE here marks the test failed but returns only from this helper; the
// caller goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(content), content.size());
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // "(missing)" lets a comparison with an empty QByteArray tell an empty file from a file that was
  // never created.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

/// Fails with a shortage of memory when a movie is opened.
class MemoryShortFileSystem : public varnolux::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  // Only opening a file fails; listing and the other calls go to the wrapped file system.
  int OpenForReading(const std::string&, varnolux::FileHandle*) override { throw std::bad_alloc(); }
};

/// Notes, when the folder is listed, how many events a probe has received.
class ListingWatcher : public varnolux::FileSystemWrapper {
 public:
  // Holds a reference to the probe's counter and copies it when the folder is listed, so the probe
  // must outlive the watcher. seenDuringRun stays -1 if no listing happened.
  ListingWatcher(FileSystem& target, const int& probeEvents)
      : FileSystemWrapper(target), probe_(probeEvents) {}
  varnolux::ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    seenDuringRun = probe_;
    return target().ListFolder(folder, names);
  }
  int seenDuringRun = -1;

 private:
  const int& probe_;
};

/// Records the folder a run lists, and lists nothing.
class ListingRecorder : public varnolux::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  // Records the folder text as the run passes it, and returns an empty list with a
  // value-initialized ListingFailure.
  varnolux::ListingFailure ListFolder(const std::string& folder, std::vector<std::string>* names) override {
    listed.push_back(folder);
    names->clear();
    return {};
  }
  std::vector<std::string> listed;
};

class EventCounter : public QObject {
 public:
  // Counts only User events and leaves all events to QObject's own handling.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) ++count;
    return QObject::event(event);
  }
  int count = 0;
};

class FormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> workingFolder_;
  QString previousFolder_;
  std::unique_ptr<TForm1> form_;
  std::vector<ShownBox> shown_;

  QScrollArea* clientArea() const { return form_->findChild<QScrollArea*>("ClientArea"); }
  QWidget* focused() const { return QApplication::focusWidget(); }
  // By default the key goes to the widget with keyboard focus, as a user's key press would.
  void press(int key, QWidget* target = nullptr) {
    QTest::keyClick(target ? target : focused(), Qt::Key(key));
  }
  // Paths are relative to the temporary working folder set in init. mkdir fails if input exists
  // already, so this is called at most once per test.
  void prepareInput() {
    QVERIFY(QDir().mkdir("input"));
    WriteFile("input/a.blm", kMovie);
    WriteFile("input/b.txt", "not a movie\n");
  }

 private slots:
  // The form's default texts "./input/" and "VX2.BIN" are relative paths, so each test gets a
  // fresh, empty current folder. The window must be active before focus and key tests can work.
  void init() {
    workingFolder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(workingFolder_->isValid());
    previousFolder_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingFolder_->path()));
    shown_.clear();
    varnolux::ui::SetErrorBoxPresenter([this](const QString& title, const QString& text) {
      shown_.push_back({title, text});
    });
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // Clears the global before the form is deleted, and restores the previous current folder before
  // the temporary folder is removed.
  void cleanup() {
    Form1 = nullptr;
    form_.reset();
    varnolux::ui::SetErrorBoxPresenter(nullptr);
    QDir::setCurrent(previousFolder_);
    workingFolder_.reset();
  }

  void startsWithTheDefaults() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Varnolux Advanced file converter"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("./input/"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("VX2.BIN"));
    QCOMPARE(form_->Button1->text(), QStringLiteral("Convert!"));
    QCOMPARE(form_->Label1->text(), QStringLiteral("Source directory (containing .blm and/or .bml files):"));
    QCOMPARE(form_->Label2->text(), QStringLiteral("Destination file:"));
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QVERIFY(!form_->Memo1->isReadOnly());
    QCOMPARE(form_->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(form_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(form_->Memo1->verticalScrollBar()->isVisible());
    QVERIFY(form_->Memo1->horizontalScrollBar()->isVisible());
    for (const int size : {16, 32, 48, 256})
      QVERIFY2(form_->windowIcon().availableSizes().contains(QSize(size, size)),
               qPrintable(QString::number(size)));
  }

  // As a screen reader reads them, through Qt's accessibility interface.
  void fieldsCarryTheirLabelsAsAccessibleNames() {
    const std::pair<QWidget*, QString> named[] = {
        {form_->Edit1, QStringLiteral("Source directory (containing .blm and/or .bml files):")},
        {form_->Edit2, QStringLiteral("Destination file:")},
        {form_->Memo1, QStringLiteral("Converted files")},
        {form_->Button1, QStringLiteral("Convert!")},
    };
    for (const auto& [control, name] : named) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      QVERIFY2(accessible, qPrintable(control->objectName()));
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    // The buddies tie each label to its edit field.
    QCOMPARE(form_->Label1->buddy(), form_->Edit1);
    QCOMPARE(form_->Label2->buddy(), form_->Edit2);
  }

  void formIsLaidOutAsDesigned() {
    QCOMPARE(form_->size(), QSize(375, 386));
    QCOMPARE(form_->pos(), QPoint(192, 107));
    QCOMPARE(form_->Edit1->geometry(), QRect(0, 32, 373, 21));
    QCOMPARE(form_->Edit2->geometry(), QRect(0, 80, 373, 21));
    QCOMPARE(form_->Button1->geometry(), QRect(0, 104, 75, 21));
    QCOMPARE(form_->Memo1->geometry(), QRect(0, 144, 369, 241));
    QCOMPARE(form_->Label1->pos(), QPoint(0, 16));
    QCOMPARE(form_->Label2->pos(), QPoint(0, 64));
    const QWidget* controls[] = {form_->Label1, form_->Edit1,   form_->Label2,
                                 form_->Edit2,  form_->Button1, form_->Memo1};
    // Only the family comes from FormFont; the size is checked as pixel size 11 for every control.
    const QFont expected = varnolux::ui::FormFont(form_->logicalDpiY());
    for (const QWidget* control : controls) {
      QCOMPARE(control->font().pixelSize(), 11);
      QCOMPARE(control->font().family(), expected.family());
      for (const QWidget* other : controls)
        if (other != control)
          QVERIFY2(!control->geometry().intersects(other->geometry()), qPrintable(control->objectName()));
    }
    // Labels are as wide as their captions, so that no caption is cut off.
    for (const QLabel* label : {form_->Label1, form_->Label2})
      QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    // At its designed size the client area shows no scroll bars.
    QVERIFY(!clientArea()->horizontalScrollBar()->isVisible());
    QVERIFY(!clientArea()->verticalScrollBar()->isVisible());
  }

  // The order wraps from Button1 to Edit1 and back. Tab leaves Memo1 for Edit2, so the log box
  // does not take Tab as text. Going backwards starts at rbegin() + 1, because focus is already on
  // Button1.
  void focusStartsOnTheButtonAndTabGoesRound() {
    QCOMPARE(focused(), form_->Button1);
    const std::vector<QWidget*> order = {form_->Edit1, form_->Memo1, form_->Edit2, form_->Button1};
    for (QWidget* next : order) {
      press(Qt::Key_Tab);
      QCOMPARE(focused(), next);
    }
    for (auto next = order.rbegin() + 1; next != order.rend(); ++next) {
      press(Qt::Key_Backtab);
      QCOMPARE(focused(), *next);
    }
  }

  void enteringAFieldWithTheKeyboardSelectsItsText() {
    press(Qt::Key_Tab);
    QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("./input/"));
    // From Edit1, two Backtabs pass Button1 and land on Edit2.
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), form_->Edit2);
    QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("VX2.BIN"));
  }

  void onlyTheFocusedButtonTakesEnterAndSpace_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::newRow("Return on the button") << "Button1" << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter on the button") << "Button1" << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space on the button") << "Button1" << int(Qt::Key_Space) << 1;
    QTest::newRow("Escape on the button") << "Button1" << int(Qt::Key_Escape) << 0;
    QTest::newRow("Return in Edit1") << "Edit1" << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter in Edit1") << "Edit1" << int(Qt::Key_Enter) << 0;
    QTest::newRow("Return in Edit2") << "Edit2" << int(Qt::Key_Return) << 0;
    QTest::newRow("Escape in Edit2") << "Edit2" << int(Qt::Key_Escape) << 0;
    QTest::newRow("Return in the log box") << "Memo1" << int(Qt::Key_Return) << 0;
    QTest::newRow("Escape in the log box") << "Memo1" << int(Qt::Key_Escape) << 0;
  }
  // A click runs a conversion even with no input folder, so VX2.BIN exists exactly when the button
  // was pressed. Keys sent to the edit fields or the log box never reach the button.
  void onlyTheFocusedButtonTakesEnterAndSpace() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, presses);
    auto* target = form_->findChild<QWidget*>(control);
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focused(), target);
    QSignalSpy clicks(form_->Button1, &QPushButton::clicked);
    press(key);
    QCOMPARE(clicks.count(), presses);
    QCOMPARE(QFile::exists("VX2.BIN"), presses > 0);  // a press runs a conversion
    QVERIFY(form_->isVisible());                      // Escape closes nothing
    QVERIFY(shown_.empty());
  }

  // b.txt is logged though only a.blm gives a frame. The first run drops the trailing separator of
  // "./input/" and writes the text back into Edit1.
  void clickConvertsTheFolder() {
    prepareInput();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QVERIFY(shown_.empty());
    QCOMPARE(ReadFile("VX2.BIN"), MovieFrame());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("a.blm\nb.txt\n"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("./input"));
    QCOMPARE(form_->Edit2->text(), QStringLiteral("VX2.BIN"));

    // The second run finds no separator to drop and logs below the first.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QVERIFY(shown_.empty());
    QCOMPARE(ReadFile("VX2.BIN"), MovieFrame());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("a.blm\nb.txt\na.blm\nb.txt\n"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("./input"));
  }

  // Non-ASCII names and a leading blank in the destination are used as typed. "Füße//" loses one
  // slash per run: "Füße/" after the first run and "Füße" after the second.
  void fieldTextsGoToTheRunAsTheyStand() {
    QVERIFY(QDir().mkpath(QString::fromUtf8("Füße//")));
    WriteFile(QString::fromUtf8("Füße/ö.blm"), kMovie);
    form_->Edit1->setText(QString::fromUtf8("Füße//"));
    form_->Edit2->setText(QString::fromUtf8(" Ausgabe ä.bin"));
    form_->Button1->click();
    QVERIFY(shown_.empty());
    QCOMPARE(ReadFile(QString::fromUtf8(" Ausgabe ä.bin")), MovieFrame());
    QCOMPARE(form_->Memo1->toPlainText(), QString::fromUtf8("ö.blm\n"));
    QCOMPARE(form_->Edit1->text(), QString::fromUtf8("Füße/"));  // one separator per run
    form_->Button1->click();
    QCOMPARE(form_->Edit1->text(), QString::fromUtf8("Füße"));
  }

  void folderTextLosesOneSeparatorPerRun_data() {
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a single separator") << "/"
                                        << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("two separators") << "in//"
                                    << "in/";
    QTest::newRow("blanks are kept") << " in "
                                     << " in ";
    QTest::newRow("backslash is no separator here") << "in\\"
                                                    << "in\\";
  }
  // The one listed entry equals the shortened text, so a run lists exactly what it writes back
  // into Edit1, once per click.
  void folderTextLosesOneSeparatorPerRun() {
    QFETCH(QString, folderText);
    QFETCH(QString, shown);
    ListingRecorder recorder(varnolux::SystemFileSystem());
    const FormFileSystem scope(*form_, recorder);
    form_->Edit1->setText(folderText);
    form_->Button1->click();
    QCOMPARE(form_->Edit1->text(), shown);
    QCOMPARE(recorder.listed, std::vector<std::string>{shown.toStdString()});
    QVERIFY(shown_.empty());
  }

  void emptyOrMissingFolderLogsNothing() {
    form_->Edit1->setText("missing/");
    form_->Button1->click();
    QCOMPARE(form_->Edit1->text(), QStringLiteral("missing"));
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
    QVERIFY(shown_.empty());
    // An empty QByteArray here means VX2.BIN was created but left empty; with no file, ReadFile
    // would give "(missing)".
    QCOMPARE(ReadFile("VX2.BIN"), QByteArray());
  }

  // An empty box or text ending in a line break gets "name\n". Text without a final break gets
  // "\nname" with no break after it ("note" becomes "note\na.blm").
  void logLinesStandOnTheirOwnAfterTypedText_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty box") << ""
                               << "a.blm\n";
    QTest::newRow("ends in a line break") << "note\n"
                                          << "note\na.blm\n";
    QTest::newRow("typed after the last line") << "note"
                                               << "note\na.blm";
    QTest::newRow("an empty line typed") << "x\n\n"
                                         << "x\n\na.blm\n";
  }
  void logLinesStandOnTheirOwnAfterTypedText() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    form_->Memo1->setPlainText(before);
    varnolux::ui::AppendLogLine(*form_->Memo1, "a.blm");
    QCOMPARE(form_->Memo1->toPlainText(), after);
    varnolux::ui::AppendLogLine(*form_->Memo1, "b.bml");
    QVERIFY(form_->Memo1->toPlainText().startsWith(after));
    const QStringList lines = form_->Memo1->toPlainText().split(u'\n');
    QVERIFY(lines.contains("a.blm") && lines.contains("b.bml"));
  }

  void gatheredNamesEndAsOneAppendPerLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty box") << "";
    QTest::newRow("typed without a line break") << "typed";
    QTest::newRow("typed with a line break") << "typed\n";
  }
  // Adding the names one per line and adding them through PendingLog must leave the same text,
  // caret, anchor and scroll positions. The caret starts at Start, so both ways must move it to
  // the end.
  void gatheredNamesEndAsOneAppendPerLine() {
    QFETCH(QString, typed);
    struct State {
      QString text;
      int position, anchor, vertical, horizontal;
      bool operator==(const State&) const = default;
    };
    QPlainTextEdit* box = form_->Memo1;
    const auto state = [box] {
      // Pending events are processed first, so the scroll bars have settled before their values
      // are read.
      QCoreApplication::processEvents();
      return State{box->toPlainText(), box->textCursor().position(), box->textCursor().anchor(),
                   box->verticalScrollBar()->value(), box->horizontalScrollBar()->value()};
    };
    QStringList names;
    // 300 short names make the text taller than the box so it must scroll, and the 300-letter name
    // is wider than the box.
    for (int i = 0; i < 300; ++i) names << QStringLiteral("movie-%1.blm").arg(i);
    names << QString(300, u'w') + ".bml"
          << "last.txt";  // one wider than the box

    box->setPlainText(typed);
    box->moveCursor(QTextCursor::Start);
    for (const QString& name : names) varnolux::ui::AppendLogLine(*box, name);
    const State perLine = state();

    box->setPlainText(typed);
    box->moveCursor(QTextCursor::Start);
    varnolux::ui::PendingLog pending(varnolux::ui::kLogLineBreak);
    for (const QString& name : names) pending.Add(name.toStdString());
    varnolux::ui::AppendPendingLines(*box, pending);
    QCOMPARE(state(), perLine);
    QVERIFY(perLine.vertical > 0);
    QCOMPARE(perLine.position, int(perLine.text.size()));
  }

  // With text selected in the middle of 100 typed lines, a run must drop the selection, leave the
  // caret at the end and scroll it into view.
  void runAfterTypingDropsTheSelectionAndShowsTheLastLine() {
    prepareInput();
    form_->Memo1->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 100; ++i) {
      QTest::keyClicks(form_->Memo1, QStringLiteral("line %1").arg(i));
      QTest::keyClick(form_->Memo1, Qt::Key_Return);
    }
    QTest::keyClicks(form_->Memo1, "typed");
    form_->Memo1->moveCursor(QTextCursor::Start);
    form_->Memo1->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
    QVERIFY(form_->Memo1->textCursor().hasSelection());
    form_->Button1->click();
    // Once the text ends without a line break, each name goes on a new line after it.
    QVERIFY(form_->Memo1->toPlainText().endsWith("line 99\ntyped\na.blm\nb.txt"));
    const QTextCursor caret = form_->Memo1->textCursor();
    QVERIFY(!caret.hasSelection());
    QVERIFY(caret.atEnd());
    // Scrolled down far enough that the caret is in view.
    QVERIFY(form_->Memo1->verticalScrollBar()->value() > 0);
    QVERIFY(form_->Memo1->viewport()->rect().contains(form_->Memo1->cursorRect()));
  }

  // The first row fails before Edit1 is shortened and before anything is logged. In the second row
  // Edit1 is already shortened and a.blm is logged before its number fails to parse.
  void failedRunShowsOneBoxAndKeepsWhatItHad_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folderText");
    QTest::addColumn<QString>("log");
    QTest::newRow("frame file cannot be created")
        << "missing/VX2.BIN" << QByteArray(kMovie) << QString::fromUtf8("Ungültiger Dateiname.") << "./input/"
        << "";
    QTest::newRow("number does not parse")
        << "VX2.BIN" << QByteArray("@1-2\n") << QString::fromUtf8("'1-2' ist kein gültiger Integerwert.")
        << "./input"
        << "a.blm\n";
  }
  void failedRunShowsOneBoxAndKeepsWhatItHad() {
    QFETCH(QString, destination);
    QFETCH(QByteArray, movie);
    QFETCH(QString, text);
    QFETCH(QString, folderText);
    QFETCH(QString, log);
    prepareInput();
    WriteFile("input/a.blm", movie);
    form_->Edit2->setText(destination);
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(shown_[0].text, text);
    QCOMPARE(shown_[0].title, varnolux::ui::ApplicationTitle());
    QCOMPARE(form_->Edit1->text(), folderText);
    QCOMPARE(form_->Memo1->toPlainText(), log);
    QCOMPARE(form_->Edit2->text(), destination);

    // The window stays usable: the next run, with the mistakes mended, succeeds.
    WriteFile("input/a.blm", kMovie);
    form_->Edit2->setText("VX2.BIN");
    QVERIFY(form_->isVisible() && form_->Button1->isEnabled());
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(ReadFile("VX2.BIN"), MovieFrame());
  }

  void shortageOfMemoryShowsItsBoxAndLeavesTheWindowUsable() {
    prepareInput();
    {
      MemoryShortFileSystem shortOfMemory(varnolux::SystemFileSystem());
      const FormFileSystem scope(*form_, shortOfMemory);
      QTest::mouseClick(form_->Button1, Qt::LeftButton);
    }
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(shown_[0].text, QStringLiteral("Zu wenig Arbeitsspeicher."));
    QCOMPARE(shown_[0].title, varnolux::ui::ApplicationTitle());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("a.blm\n"));
    QCOMPARE(ReadFile("VX2.BIN"), QByteArray());

    QVERIFY(form_->isVisible());
    QCOMPARE(focused(), form_->Button1);
    // Focus stayed on Button1, so Space starts the second run, whose names are logged below the
    // first.
    press(Qt::Key_Space);
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(ReadFile("VX2.BIN"), MovieFrame());
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("a.blm\na.blm\nb.txt\n"));
  }

  void runServesNoInput() {
    prepareInput();
    EventCounter probe;
    ListingWatcher watcher(varnolux::SystemFileSystem(), probe.count);
    const FormFileSystem scope(*form_, watcher);
    // The event is posted before the click; the run reads a count of 0 at listing time, so it
    // handled no pending events. Afterwards processEvents delivers it once, so it was not lost.
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    form_->Button1->click();
    QCOMPARE(watcher.seenDuringRun, 0);
    QCoreApplication::processEvents();
    QCOMPARE(probe.count, 1);
  }

  void resizingMovesNoControlAndSmallWindowsScroll() {
    const QWidget* controls[] = {form_->Label1, form_->Edit1,   form_->Label2,
                                 form_->Edit2,  form_->Button1, form_->Memo1};
    std::vector<QRect> designed;
    for (const QWidget* control : controls) designed.push_back(control->geometry());

    for (const QSize size : {QSize(800, 700), QSize(200, 150), QSize(375, 386)}) {
      form_->resize(size);
      // QTRY_COMPARE waits because the resize and layout take effect through later events.
      QTRY_COMPARE(clientArea()->size(), size);
      for (std::size_t i = 0; i < designed.size(); ++i) QCOMPARE(controls[i]->geometry(), designed[i]);
      // 373 is the right edge of Edit1 and Edit2 (0 + 373), and 385 the bottom of Memo1 (144 +
      // 241). Any smaller window needs both scroll bars, while 375×386 restores the designed size
      // without them.
      const bool small = size.width() < 373 || size.height() < 385;
      QTRY_COMPARE(clientArea()->horizontalScrollBar()->isVisible(), small);
      QTRY_COMPARE(clientArea()->verticalScrollBar()->isVisible(), small);
    }
  }
};

}  // namespace

// Runs every private slot of FormTest and returns qExec's result, which is zero when all pass.
int RunFormTests(int argc, char** argv) {
  FormTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ui_form_test.moc"
