// varnolux-converter: the one-window program.
#include <memory>

#include "ui/converter_application.h"
#include "ui/unit1.h"

int main(int argc, char** argv) {
  varnolux::ui::ConverterApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("varnolux-converter"));
  const auto form = std::make_unique<TForm1>();
  Form1 = form.get();
  form->show();
  application.exec();
  Form1 = nullptr;
  return 0;
}
