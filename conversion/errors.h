#pragma once

#include <exception>
#include <string>

#include "platform/error_numbers.h"

namespace varnolux {

/// Base of the two failures a run raises. The message is kept as bytes: it
/// may quote movie text, NUL bytes included.
class ConversionError : public std::exception {
 public:
  explicit ConversionError(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

/// A failed file operation, with its error number.
class EInOutError : public ConversionError {
 public:
  explicit EInOutError(int number);
  int Number() const noexcept { return number_; }

 private:
  int number_;
};

/// A failed operation on the frame file (creating, writing or closing it),
/// told apart from the movie's own failures when a run reports its places.
class EFrameFileError : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

/// A number that does not parse.
class EConvertError : public ConversionError {
 public:
  using ConversionError::ConversionError;
};

/// The text shown for an I/O error number.
std::string InOutErrorMessage(int number);

/// The message of any error that leaves a run, as the user is to read it.
std::string ErrorMessage(const std::exception& error);

/// The same for an error caught as it came, whatever its kind; the windows
/// show it in their error box.
std::string ErrorMessage(std::exception_ptr error);

}  // namespace varnolux
