#pragma once

// The rules of the main window that hold whatever toolkit carries it: the
// form's table, the full stop of the error text, the application title, the
// log box's append rule and the scaling of the layout. No toolkit here.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolux::ui {

/// A rectangle in pixels: left, top, width, height.
struct FormRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const FormRect&) const = default;
};

enum class ControlKind { kLabel, kEdit, kButton, kMemo };

/// One control of the form description.
struct ControlEntry {
  std::string_view name;
  ControlKind kind;
  FormRect rect;          // in the form's client area, on a screen of 96 pixels per inch
  std::string_view text;  // caption or default text; a '\' in it is the platform's separator
  int tabOrder;           // -1: takes no focus
};

/// The form itself: its outer rectangle on the screen (frame and title bar
/// included), its caption and its font as designed.
struct FormEntry {
  FormRect outer;
  std::string_view caption;
  std::string_view fontName;
  int fontHeight;     // character height in pixels, negative as the font is asked for
  int pixelsPerInch;  // the screen the layout was made on
  int textHeight;     // the height of "0" in that font on that screen
};

inline constexpr FormEntry kForm{
    {192, 107, 383, 413}, "Varnolux Advanced file converter", "MS Sans Serif", -11, 96, 13};

/// What the frame of the screen the form was designed on takes from the
/// outer size: a border of 4 pixels all round and a title bar of 19. A
/// toolkit that cannot size the outer window sizes its client area to the
/// outer size less this.
inline constexpr int kDesignFrameWidth = 4 + 4;
inline constexpr int kDesignFrameHeight = 4 + 19 + 4;

/// The controls in the order the description creates them.
inline constexpr std::array<ControlEntry, 6> kControls{{
    {"Label1",
     ControlKind::kLabel,
     {0, 16, 238, 13},
     "Source directory (containing .blm and/or .bml files):",
     -1},
    {"Label2", ControlKind::kLabel, {0, 64, 72, 13}, "Destination file:", -1},
    {"Button1", ControlKind::kButton, {0, 104, 75, 21}, "Convert!", 0},
    {"Edit1", ControlKind::kEdit, {0, 32, 373, 21}, ".\\input\\", 1},
    {"Memo1", ControlKind::kMemo, {0, 144, 369, 241}, "", 2},
    {"Edit2", ControlKind::kEdit, {0, 80, 373, 21}, "VX2.BIN", 3},
}};

/// The control of that name in the table; throws std::out_of_range for an unknown name.
const ControlEntry& Control(std::string_view name);

/// What a screen reader calls the log box, which has no label of its own.
inline constexpr std::string_view kLogBoxName = "Converted files";

/// The name a screen reader gives a control: an edit field is named by the
/// caption of the label above it, the log box by kLogBoxName; a label or the
/// button by its own text.
std::string_view AccessibleName(const ControlEntry& control);

/// The label that names an edit field, or null for any other control.
const ControlEntry* LabelOf(const ControlEntry& control);

/// The controls in the order a window stacks them: each label just before the
/// field it names (where Windows' screen readers look for a field's name),
/// the others in the table's order, so that the tab order stays the table's.
std::vector<ControlEntry> StackingOrder();

/// The controls that take the focus, in tab order.
std::vector<ControlEntry> TabOrder();

/// The default text of a control with the platform's separator in place of '\'.
std::string DefaultText(const ControlEntry& control, char separator);

/// The client size the designed outer size leaves inside the design frame.
FormRect DesignedClientRect();

/// The smallest client area that shows every control whole, scaled by `textHeight` over the design's.
FormRect ControlsExtent(int textHeight);

/// The window's outer rectangle where it is shown: as designed when it fits
/// in the screen's available area (the screen less its task bars), else moved
/// onto it, and made smaller where it is larger than the area (its client
/// area then scrolls).
FormRect OnScreen(FormRect window, FormRect available);

/// The message as the error box shows it: a "." is appended when the message
/// is not empty and its last byte, unsigned, is above the code of ".".
std::string WithFullStop(std::string message);

/// The longest run of a word on one line of an error box, in characters: a
/// longer word is broken there, so that the box keeps a sensible width.
inline constexpr std::size_t kErrorBoxLongestWordLine = 60;

/// The error box's text with a break opportunity (U+200B, which shows
/// nothing) after every `longest` characters of a word, so that a long word
/// wraps instead of widening the box past the screen; nothing else changes.
std::u16string WithWordBreaks(std::u16string_view text, std::size_t longest);

/// The least width of an error box, so that the window manager shows its
/// whole title: the title's text and, for the icon and the buttons of the
/// title bar, four times the bar's height.
int ErrorBoxMinimumWidth(int titleTextWidth, int titleBarHeight);

/// Lower-cases a piece of text as the platform does.
using LowerCase = std::function<std::u16string(std::u16string_view)>;

/// The application title made from the path of the executable: its name
/// after the last of the `separators`, cut off before its first ".", and
/// every character after the first lower-cased ("CONVERTER.EXE" gives "Converter").
std::u16string TitleFromExecutable(std::u16string_view executablePath, std::u16string_view separators,
                                   const LowerCase& lowerCase);

/// A-Z as a-z, every other character unchanged.
std::u16string AsciiLowerCase(std::u16string_view text);

/// True when the log box's text is empty or ends in a line break: a new line
/// then goes straight at the end.
bool AtLineStart(std::string_view boxText);

/// What the log box's append rule inserts at the end of the box for one
/// line: at a line start the line and a line break, else a line break and
/// the line, so that the line stands on a line of its own after typed text.
std::string LogInsertion(bool atLineStart, std::string_view line, std::string_view lineBreak);

/// Lines logged while a run gives the window no turn, put into the box in
/// one step afterwards, with the same result as one append per line.
class PendingLog {
 public:
  explicit PendingLog(std::string_view lineBreak) : lineBreak_(lineBreak) {}

  void Add(std::string_view line) { lines_.emplace_back(line); }
  bool Empty() const { return lines_.empty(); }

  /// The text that one append per line would have inserted at the end of a
  /// box in that state; the gathered lines are handed over and forgotten.
  std::string Take(bool atLineStart);

 private:
  std::string lineBreak_;
  std::vector<std::string> lines_;
};

/// The font height on a screen of `pixelsPerInch`: the designed height times
/// the screen's resolution over the design's, rounded half away from zero.
int ScaledFontHeight(int pixelsPerInch);

/// A position or size of the table on a screen where the font's "0" is
/// `textHeight` pixels high: scaled by it over the design's text height.
int ScaledToText(int value, int textHeight);
FormRect ScaledToText(const FormRect& rect, int textHeight);

}  // namespace varnolux::ui
