/*
 * Checks that an EInOutError keeps its number and gives a fixed text for the listed numbers and a
 * numbered generic text for any other, negative ones included, and that ErrorMessage gives the
 * same texts for an error object and for an exception_ptr.
 */
#include "conversion/errors.h"

#include <gtest/gtest.h>

#include <new>

namespace varnolux {
namespace {

TEST(InOutError, CarriesItsNumberAndText) {
  const struct {
    int number;
    const char* message;
  } cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {9, "E/A-Fehler 9"},
      {28, "E/A-Fehler 28"},
      {31, "E/A-Fehler 31"},
      {32, "E/A-Fehler 32"},
      {-7, "E/A-Fehler -7"},
  };
  // Each number is checked three ways, which must agree: the stored number, the error's own
  // message and ErrorMessage of it.
  for (const auto& c : cases) {
    const EInOutError error(c.number);
    EXPECT_EQ(error.Number(), c.number);
    EXPECT_EQ(error.Message(), c.message);
    EXPECT_EQ(ErrorMessage(error), c.message);
  }
}

TEST(ErrorMessage, KeepsQuotedBytesAndNamesAShortageOfMemory) {
  // The explicit length of 36 keeps the embedded NUL, which the C-string constructor would stop
  // at; the text must come back byte for byte.
  const std::string withNul("'1\0X' ist kein gültiger Integerwert", 36);
  EXPECT_EQ(ErrorMessage(EConvertError(withNul)), withNul);
  EXPECT_EQ(ErrorMessage(std::bad_alloc()), "Zu wenig Arbeitsspeicher");
}

TEST(ErrorMessage, OfAnErrorCaughtAsItCame) {
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(EInOutError(2))), "Datei nicht gefunden");
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(std::bad_alloc())), "Zu wenig Arbeitsspeicher");
  // A thrown int, which is not an error type, falls back to the fixed text.
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(42)), "Unbekannter Fehler");
}

}  // namespace
}  // namespace varnolux
