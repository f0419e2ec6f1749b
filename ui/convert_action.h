#pragma once

// What a press of Convert! does, whatever toolkit carries the window: the
// two fields' texts go to one run, the shortened folder text goes back into
// the folder field, and the listed names go into the log box. No toolkit
// here: each window hands in its controls through ConvertForm.

#include <string>
#include <string_view>

#include "ui/form_rules.h"

namespace varnolux::ui {

/// The controls a run reads and writes, as one window has them. Texts are
/// bytes in the file-name encoding unless told otherwise.
class ConvertForm {
 public:
  virtual ~ConvertForm() = default;

  /// The text of the source folder field, exactly as it stands.
  virtual std::string FolderText() = 0;
  /// The text of the destination field, exactly as it stands.
  virtual std::string DestinationName() = 0;
  /// Replaces the whole text of the source folder field.
  virtual void ShowFolderText(std::string_view text) = 0;

  /// The line break the log box's text is written with.
  virtual std::string_view LogLineBreak() const = 0;
  /// A logged name as the log box's text holds it (the box may keep its
  /// text in another encoding). May throw: the name is then dropped.
  virtual std::string LogLine(std::string_view name) = 0;
  /// Puts the gathered lines into the log box in one step, at its end; does
  /// nothing when there are none. May throw: the lines are then lost.
  virtual void AppendLogLines(PendingLog& pending) = 0;
};

/// Runs one conversion with the form's two texts, synchronously. The names
/// are gathered while it runs and go into the log box once it has ended,
/// also when it fails; a log box that takes no more text or a name that
/// finds no room never ends the run. The run's failure escapes unchanged.
void RunConversion(ConvertForm& form);

}  // namespace varnolux::ui
