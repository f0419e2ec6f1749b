// The error box: the full-stop and title rules, the box itself, and the
// catching of errors that escape event handlers.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <new>
#include <vector>

#include "conversion/errors.h"
#include "tests/support/ui_tests.h"
#include "ui/converter_application.h"
#include "ui/error_box.h"

// Registers std::exception_ptr with Qt's meta-type system so that it can be a column type in a
// QTest data table, as the rows of errorEscapingAnEventIsShownOnce need.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

using varnolux::ui::ErrorBoxPresenter;

// Title and text of one box as the presenter received them, so tests can read what would have been
// shown without opening a window.
struct ShownBox {
  QString title;
  QString text;
};

/// An object whose event handler fails with the error it was given.
class FailingReceiver : public QObject {
 public:
  explicit FailingReceiver(std::exception_ptr error) : error_(std::move(error)) {}
  // Never returns normally: every event delivered here throws the stored error, which makes the
  // error leave event() the way a failing handler would.
  bool event(QEvent*) override { std::rethrow_exception(error_); }

 private:
  std::exception_ptr error_;
};

class ErrorBoxTest : public QObject {
  Q_OBJECT

  std::vector<ShownBox> shown_;

 private slots:
  // Runs before each test function; replaces the box with a recorder, so nothing modal blocks the
  // run. The lambda captures this, which is why cleanup removes it again.
  void init() {
    shown_.clear();
    varnolux::ui::SetErrorBoxPresenter([this](const QString& title, const QString& text) {
      shown_.push_back({title, text});
    });
  }
  // Setting nullptr puts the real box back, which boxIsModalWithStopIconAndOneOkButton relies on.
  void cleanup() { varnolux::ui::SetErrorBoxPresenter(nullptr); }

  // Every row that keeps its text ends in a byte from blank up to full stop; the slash row checks
  // the byte just above that range. The row with bytes above 0x7f shows that the last byte is
  // tested, not the last character.
  void fullStopFollowsTheLastByte_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("full stop") << QByteArray("Fertig.") << QByteArray("Fertig.");
    QTest::newRow("exclamation mark") << QByteArray("Halt!") << QByteArray("Halt!");
    QTest::newRow("comma") << QByteArray("a,") << QByteArray("a,");
    QTest::newRow("hyphen") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("parenthesis") << QByteArray("(a)") << QByteArray("(a)");
    QTest::newRow("quote") << QByteArray("'a'") << QByteArray("'a'");
    QTest::newRow("double quote") << QByteArray("\"a\"") << QByteArray("\"a\"");
    QTest::newRow("blank") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("slash, one above the full stop") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("letter") << QByteArray("Datei nicht gefunden") << QByteArray("Datei nicht gefunden.");
    QTest::newRow("digit") << QByteArray("E/A-Fehler 32") << QByteArray("E/A-Fehler 32.");
    QTest::newRow("colon") << QByteArray("a:") << QByteArray("a:.");
    QTest::newRow("question mark") << QByteArray("a?") << QByteArray("a?.");
    QTest::newRow("byte above 0x7f") << QByteArray("gr\xc3\xbc") << QByteArray("gr\xc3\xbc.");
    QTest::newRow("only a full stop") << QByteArray(".") << QByteArray(".");
  }
  void fullStopFollowsTheLastByte() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, shown);
    // Passing through std::string and comparing QByteArrays checks the rule on raw bytes.
    QCOMPARE(QByteArray::fromStdString(varnolux::ui::WithFullStop(message.toStdString())), shown);
  }

  // The extension is cut at the first dot of the file name only ("Conv.Tool.exe" gives "Conv"; the
  // dot in "v1.2" is ignored). An upper-case first letter is kept and the rest lowered
  // ("CONVERTER" gives "Converter"); a lower-case first letter lowers everything. A leading dot
  // leaves an empty title.
  void titleIsMadeFromTheExecutable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("our program") << "varnolux-converter"
                                 << "varnolux-converter";
    QTest::newRow("upper case with extension") << "CONVERTER.EXE"
                                               << "Converter";
    QTest::newRow("path with folders") << "/usr/local/bin/VarNolux-Converter"
                                       << "Varnolux-converter";
    QTest::newRow("dot in a folder name") << "/opt/v1.2/MyTool"
                                          << "Mytool";
    QTest::newRow("several dots") << "Conv.Tool.exe"
                                  << "Conv";
    QTest::newRow("lower case first") << "xCONVERT"
                                      << "xconvert";
    QTest::newRow("no extension, upper case") << "CONVERTER"
                                              << "Converter";
    QTest::newRow("starts with a dot") << ".hidden"
                                       << "";
  }
  void titleIsMadeFromTheExecutable() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(varnolux::ui::TitleFromExecutable(path), title);
  }

  // The expected title is the name this test program runs under.
  void titleOfThisProgram() { QCOMPARE(varnolux::ui::ApplicationTitle(), QStringLiteral("ui_tests")); }

  // ShowError blocks inside the box's own message loop, so a 10 ms timer polls for the active
  // modal widget, records what it shows and clicks Ok. Until the box appears, the timer just
  // returns.
  void boxIsModalWithStopIconAndOneOkButton() {
    varnolux::ui::SetErrorBoxPresenter(nullptr);  // the real box
    struct Seen {
      bool found = false;
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      QMessageBox::StandardButtons buttons;
      QString title, text;
      bool modal = false;
    } seen;
    // The box is closed from a timer inside its own message loop.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seen = {true, box->icon(), box->standardButtons(), box->windowTitle(), box->text(), box->isModal()};
      // The click ends the box's loop so that ShowError returns. Without it the test would never
      // finish.
      box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    varnolux::ui::ShowError(std::make_exception_ptr(varnolux::EInOutError(2)));
    closer.stop();
    QVERIFY(seen.found);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.title, varnolux::ui::ApplicationTitle());
    QCOMPARE(seen.text, QStringLiteral("Datei nicht gefunden."));
    QVERIFY(seen.modal);
    // No modal widget remains, so the click closed the box instead of leaving it open.
    QVERIFY(!QApplication::activeModalWidget());
  }

  // EInOutError numbers become fixed texts (2, 4 and 5 in these tests) or "E/A-Fehler n."
  // otherwise. Messages that already end in a full stop are not given a second one.
  void errorEscapingAnEventIsShownOnce_data() {
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("file not found") << std::make_exception_ptr(varnolux::EInOutError(2))
                                    << "Datei nicht gefunden.";
    QTest::newRow("other number") << std::make_exception_ptr(varnolux::EInOutError(32)) << "E/A-Fehler 32.";
    QTest::newRow("number parser") << std::make_exception_ptr(
                                          varnolux::EConvertError("'@x' ist kein gültiger Integerwert"))
                                   << QString::fromUtf8("'@x' ist kein gültiger Integerwert.");
    QTest::newRow("message with its own full stop")
        << std::make_exception_ptr(varnolux::EConvertError("Schon da.")) << "Schon da.";
    QTest::newRow("shortage of memory")
        << std::make_exception_ptr(std::bad_alloc()) << "Zu wenig Arbeitsspeicher.";
  }
  void errorEscapingAnEventIsShownOnce() {
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    FailingReceiver receiver(error);
    QEvent event(QEvent::User);
    // sendEvent delivers at once; the escaped error is caught, shown, and reported as an unhandled
    // event (false). Exactly one recorded box shows it was not presented twice.
    QCOMPARE(QCoreApplication::sendEvent(&receiver, &event), false);
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(shown_[0].text, text);
    QCOMPARE(shown_[0].title, varnolux::ui::ApplicationTitle());
  }

  void loopGoesOnAfterAPostedEventFailed() {
    FailingReceiver receiver(std::make_exception_ptr(varnolux::EInOutError(5)));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // Both posted events fail; two boxes prove the loop went on to the second after the first
    // failure.
    QCoreApplication::processEvents();
    QCOMPARE(shown_.size(), 2u);
    QCOMPARE(shown_[1].text, QStringLiteral("Dateizugriff verweigert."));
  }

  // RunHandler stops the error inside the first slot, so the signal emission goes on and the
  // second slot still counts one click.
  void errorOfAConnectedHandlerStopsAtItsEdge() {
    QPushButton button;
    int after = 0;
    connect(&button, &QPushButton::clicked,
            [] { varnolux::ui::RunHandler([] { throw varnolux::EInOutError(4); }); });
    connect(&button, &QPushButton::clicked, [&] { ++after; });  // the toolkit's own work goes on
    button.click();
    QCOMPARE(shown_.size(), 1u);
    QCOMPARE(shown_[0].text, QString::fromUtf8("Zu viele geöffnete Dateien."));
    QCOMPARE(after, 1);
  }
};

}  // namespace

int RunErrorBoxTests(int argc, char** argv) {
  ErrorBoxTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ui_error_box_test.moc"
