/*
 * Turns I/O error numbers and caught exceptions into the German messages users read. EInOutError
 * gets its message from InOutErrorMessage when constructed, and both ErrorMessage overloads look
 * first for a ConversionError, then for out-of-memory, then fall back to what().
 */
#include "conversion/errors.h"

#include <new>

namespace varnolux {

EInOutError::EInOutError(int number) : ConversionError(InOutErrorMessage(number)), number_(number) {}

std::string InOutErrorMessage(int number) {
  switch (number) {
    case kFileNotFound:
      return "Datei nicht gefunden";
    case kPathNotFound:
      return "Ungültiger Dateiname";
    case kTooManyOpenFiles:
      return "Zu viele geöffnete Dateien";
    case kAccessDenied:
      return "Dateizugriff verweigert";
    case kReadPastEnd:
      return "Versuch hinter dem Dateiende zu lesen";
    case kDiskFull:
      return "Zu wenig Speicherplatz";
    // Unnamed numbers keep the number itself in the text.
    default:
      return "E/A-Fehler " + std::to_string(number);
  }
}

std::string ErrorMessage(const std::exception& error) {
  // Uses Message() rather than what(), so NUL bytes in quoted movie text survive.
  if (const auto* ours = dynamic_cast<const ConversionError*>(&error)) return ours->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Zu wenig Arbeitsspeicher";
  return error.what();
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return ErrorMessage(known);
  } catch (...) {
    return "Unbekannter Fehler";
  }
}

}  // namespace varnolux
