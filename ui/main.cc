// varnolux-converter: the one-window program.
#include <cstdio>
#include <memory>
#include <string_view>

#include "ui/converter_application.h"
#include "ui/unit1.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: varnolux-converter [Qt options]\n"
    "\n"
    "Opens the window of the Varnolux Advanced file converter: a source folder,\n"
    "a destination file and Convert!, which converts the folder's .blm and .bml\n"
    "movies into the frame file.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

constexpr std::string_view kVersion = "varnolux-converter " VARNOLUX_VERSION "\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before Qt starts, so that they work without a display.
  for (int i = 1; i < argc; ++i) {
    // The first --help or --version among the arguments decides, wherever it stands; every other
    // argument is left to Qt.
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "--version") {
      const std::string_view text = arg == "--help" ? kUsage : kVersion;
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
  }

  // The application object is created before the window, as Qt requires before any widget exists.
  varnolux::ui::ConverterApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("varnolux-converter"));
  const auto form = std::make_unique<TForm1>();
  // Form1 points at the window while the event loop runs and is cleared before the unique_ptr
  // destroys the window at the end of main; the exit code is 0 whatever exec returns.
  Form1 = form.get();
  form->show();
  application.exec();
  Form1 = nullptr;
  return 0;
}
