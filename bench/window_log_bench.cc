// Times one press of Convert! in the Qt window over a folder given on the
// command line, and the same names appended to a log box one by one.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ui/converter_application.h"
#include "ui/log_box.h"
#include "ui/unit1.h"

namespace {

double SecondsOf(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  varnolux::ui::ConverterApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_log_bench SOURCE_FOLDER DESTINATION\n");
    return 2;
  }
  TForm1 form;
  Form1 = &form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.Edit1->setText(QString::fromLocal8Bit(argv[1]));
  form.Edit2->setText(QString::fromLocal8Bit(argv[2]));
  const double run = SecondsOf([&] {
    form.Button1->click();
    QApplication::processEvents();
  });
  const QString log = form.Memo1->toPlainText();
  const auto lines = log.count(u'\n');

  // The names as the box took them before: one append, caret move and scroll each.
  const QStringList names = log.split(u'\n', Qt::SkipEmptyParts);
  TForm1 other;
  other.show();
  if (!QTest::qWaitForWindowExposed(&other)) return 1;
  const double perLine = SecondsOf([&] {
    for (const QString& name : names) varnolux::ui::AppendLogLine(*other.Memo1, name);
    QApplication::processEvents();
  });
  const bool same = other.Memo1->toPlainText() == log &&
                    other.Memo1->textCursor().position() == form.Memo1->textCursor().position() &&
                    other.Memo1->verticalScrollBar()->value() == form.Memo1->verticalScrollBar()->value();
  std::printf("window run over %lld names: %.3f s (one append at the end)\n", static_cast<long long>(lines),
              run);
  std::printf("the same names appended one by one: %.3f s (%.1f us a name)\n", perLine,
              names.empty() ? 0.0 : perLine * 1e6 / static_cast<double>(names.size()));
  std::printf("text, caret and scroll position alike: %s\n", same ? "yes" : "NO");
  Form1 = nullptr;
  return same ? 0 : 1;
}
