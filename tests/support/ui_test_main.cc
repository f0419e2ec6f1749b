// The window's tests: every suite runs under the program's application
// object, so that errors escaping a handler take the program's own path.
#include "tests/support/ui_tests.h"
#include "ui/converter_application.h"

int main(int argc, char** argv) {
  varnolux::ui::ConverterApplication application(argc, argv);
  int failed = RunErrorBoxTests(argc, argv);
  failed += RunFormTests(argc, argv);
  return failed == 0 ? 0 : 1;
}
