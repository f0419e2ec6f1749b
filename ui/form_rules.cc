/*
 * Implements the toolkit-free rules of the main window on top of the control table and the form
 * entry. Lookups by name and the label pairing feed the accessible names and the stacking order.
 * One rounding helper serves both the font scaling and the layout scaling. The placement, the
 * error text's full stop and word breaks, and the title from the executable work on plain values.
 * The log box's append rule is a pair of small functions that PendingLog reuses, so a batch of
 * lines inserts exactly what one append per line would.
 */
#include "ui/form_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnolux::ui {

// This is a linear search in table order, where the first entry with the name wins; an unknown
// name throws instead of giving a reference to nothing.
const ControlEntry& Control(std::string_view name) {
  for (const ControlEntry& control : kControls)
    if (control.name == name) return control;
  throw std::out_of_range("no control named " + std::string(name));
}

const ControlEntry* LabelOf(const ControlEntry& control) {
  // Each field's label stands just above it.
  if (control.name == "Edit1") return &Control("Label1");
  if (control.name == "Edit2") return &Control("Label2");
  return nullptr;
}

std::string_view AccessibleName(const ControlEntry& control) {
  if (const ControlEntry* label = LabelOf(control)) return label->text;
  // LabelOf is asked first, so an edit field never reaches the memo case or its own text, which is
  // its default content, not a name.
  if (control.kind == ControlKind::kMemo) return kLogBoxName;
  return control.text;
}

FormRect OnScreen(FormRect window, FormRect available) {
  // Width and height are cut to the area first, so the position clamp always has room: a window
  // 500 wide at left 1700 in an area 1920 wide from 0 moves to left 1420, and one wider than 1920
  // becomes 1920 wide at left 0.
  window.width = std::min(window.width, available.width);
  window.height = std::min(window.height, available.height);
  window.left = std::max(std::min(window.left, available.Right() - window.width), available.left);
  window.top = std::max(std::min(window.top, available.Bottom() - window.height), available.top);
  return window;
}

std::u16string WithWordBreaks(std::u16string_view text, std::size_t longest) {
  std::u16string broken;
  std::size_t run = 0;  // characters since the last blank or break
  for (const char16_t c : text) {
    const bool blank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u200B';
    const bool lowSurrogate = c >= 0xDC00 && c <= 0xDFFF;  // the second half of one character
    // A break goes before a character that would make the run longer than `longest`, never before
    // a low surrogate, so a surrogate pair is not split and counts once. With longest 3, "abcdef"
    // becomes "abc", U+200B, "def". A longest of 0 inserts nothing.
    if (!blank && !lowSurrogate && longest > 0 && run == longest) {
      broken += u'\u200B';
      run = 0;
    }
    broken += c;
    // Any blank, an existing U+200B included, starts a new run.
    run = blank ? 0 : run + (lowSurrogate ? 0 : 1);
  }
  return broken;
}

int ErrorBoxMinimumWidth(int titleTextWidth, int titleBarHeight) {
  return titleTextWidth + 4 * titleBarHeight;
}

std::vector<ControlEntry> StackingOrder() {
  std::vector<ControlEntry> order;
  // Labels are skipped here and placed only through LabelOf, each just before its field; for this
  // table the result is Button1, Label1, Edit1, Memo1, Label2, Edit2, with nothing left for the
  // second pass.
  for (const ControlEntry& control : kControls) {
    if (control.kind == ControlKind::kLabel) continue;
    if (const ControlEntry* label = LabelOf(control)) order.push_back(*label);
    order.push_back(control);
  }
  for (const ControlEntry& control : kControls)  // a label that names no field keeps its place at the end
    if (control.kind == ControlKind::kLabel &&
        std::none_of(order.begin(), order.end(),
                     [&](const ControlEntry& c) { return c.name == control.name; }))
      order.push_back(control);
  return order;
}

std::vector<ControlEntry> TabOrder() {
  std::vector<ControlEntry> order;
  for (const ControlEntry& control : kControls)
    if (control.tabOrder >= 0) order.push_back(control);
  // The stable sort keeps the table's order among equal tabOrder values; labels, at -1, are
  // already left out, giving Button1, Edit1, Memo1, Edit2.
  std::stable_sort(order.begin(), order.end(),
                   [](const ControlEntry& a, const ControlEntry& b) { return a.tabOrder < b.tabOrder; });
  return order;
}

std::string DefaultText(const ControlEntry& control, char separator) {
  std::string text(control.text);
  std::replace(text.begin(), text.end(), '\\', separator);
  return text;
}

FormRect DesignedClientRect() {
  // For the designed outer size of 383 by 413, this gives 375 by 386 before any scaling to the
  // text height.
  return {0, 0, kForm.outer.width - kDesignFrameWidth, kForm.outer.height - kDesignFrameHeight};
}

FormRect ControlsExtent(int textHeight) {
  FormRect extent;
  for (const ControlEntry& control : kControls) {
    const FormRect rect = ScaledToText(control.rect, textHeight);
    // The extent starts empty at the origin and keeps only the largest right and bottom edges; at
    // the design's text height of 13 it is 373 wide (the edit fields) and 385 high (the memo).
    extent.width = std::max(extent.width, rect.Right());
    extent.height = std::max(extent.height, rect.Bottom());
  }
  return extent;
}

std::string WithFullStop(std::string message) {
  // The comparison is unsigned, so any byte at 0x80 or above, such as the end of a UTF-8
  // character, also gets the stop; "Done" becomes "Done.", while "Done.", "Done!" and an empty
  // message stay as they are.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

std::u16string TitleFromExecutable(std::u16string_view executablePath, std::u16string_view separators,
                                   const LowerCase& lowerCase) {
  std::u16string_view name = executablePath;
  // With no separator in the path, the whole path is the name. A name without a dot is kept whole,
  // because find gives npos.
  if (const std::size_t last = name.find_last_of(separators); last != std::u16string_view::npos)
    name.remove_prefix(last + 1);
  name = name.substr(0, name.find(u'.'));
  // A name that is empty or begins with "." gives an empty title, and the check also keeps
  // substr(1) below from throwing on an empty view.
  if (name.empty()) return {};
  std::u16string title(name.substr(0, 1));  // the first keeps its case
  title.append(lowerCase(name.substr(1)));
  return title;
}

std::u16string AsciiLowerCase(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

bool AtLineStart(std::string_view boxText) { return boxText.empty() || boxText.back() == '\n'; }

std::string LogInsertion(bool atLineStart, std::string_view line, std::string_view lineBreak) {
  std::string insertion;
  insertion.reserve(line.size() + lineBreak.size());
  if (atLineStart) {
    insertion.append(line).append(lineBreak);
  } else {
    insertion.append(lineBreak).append(line);
  }
  return insertion;
}

std::string PendingLog::Take(bool atLineStart) {
  std::size_t size = 0;
  // The reserve is exact, because every insertion is one line plus one break, in one order or the
  // other.
  for (const std::string& line : lines_) size += line.size() + lineBreak_.size();
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += LogInsertion(atLineStart, line, lineBreak_);
    // After the first insertion the text is never empty, so only its end counts: for lines A and B
    // with break "\n", a box not at a line start gets "\nA\nB", just as two appends give.
    atLineStart = AtLineStart(text);  // the box as the next one-line append would find it
  }
  lines_.clear();
  return text;
}

namespace {

// The result of value * numerator / denominator, rounded half away from zero.
int MulDivRounded(int value, int numerator, int denominator) {
  // The product is taken in long long, so value times numerator cannot overflow int; for -1584
  // over 96 the rounding gives (-1584 - 48) / 96 = -17.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  const long long rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  return static_cast<int>(rounded);
}

}  // namespace

int ScaledFontHeight(int pixelsPerInch) {
  // On a screen of 144 pixels per inch, -11 × 144 / 96 is -16.5, rounded away from zero to -17,
  // which FormFont turns into a 17-pixel font.
  return MulDivRounded(kForm.fontHeight, pixelsPerInch, kForm.pixelsPerInch);
}

// With a text height of 16, a width of 373 becomes 373 × 16 / 13 ≈ 459.1, which rounds to 459.
int ScaledToText(int value, int textHeight) { return MulDivRounded(value, textHeight, kForm.textHeight); }

// Each of the four values is rounded on its own, so Right() of the result can differ by one from
// the scaled right edge.
FormRect ScaledToText(const FormRect& rect, int textHeight) {
  return {ScaledToText(rect.left, textHeight), ScaledToText(rect.top, textHeight),
          ScaledToText(rect.width, textHeight), ScaledToText(rect.height, textHeight)};
}

}  // namespace varnolux::ui
