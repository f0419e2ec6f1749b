/*
 * Turns the words after a subcommand into operands, flags and option values, checked against the
 * command's OptionSet, and reads option values as bounded whole numbers. ParseArguments runs
 * first; Number and RefuseTogether then work on the Arguments it returns. Every failure is a
 * UsageError whose message names the option or the operand count.
 */
#include "frames/commands/command_line.h"

#include <algorithm>
#include <charconv>

namespace varnolux::frames {

std::uint64_t Arguments::Number(std::string_view option, std::uint64_t low, std::uint64_t high,
                                std::uint64_t fallback) const {
  const auto found = values.find(option);
  if (found == values.end()) return fallback;
  const std::string& text = found->second;
  std::uint64_t number = 0;
  // from_chars must use up the whole text. "12x" stops at the x, so end falls short and the value
  // is refused. A minus sign, or a number above UINT64_MAX, sets error instead.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The message names the range. For --scale with low 1 and high 256, the text "0" gives "--scale
  // takes a whole number from 1 to 256, not '0'". A high of UINT64_MAX reads as "of 1 or more"
  // instead.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < low ||
      number > high)
    throw UsageError(std::string(option) + " takes a whole number " +
                     (high == UINT64_MAX ? "of " + std::to_string(low) + " or more"
                                         : "from " + std::to_string(low) + " to " + std::to_string(high)) +
                     ", not '" + text + "'");
  return number;
}

Arguments ParseArguments(const std::vector<std::string_view>& arguments, const OptionSet& options) {
  auto listed = [](const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  Arguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" names standard input, so it is an operand. After "--", every word is an operand
    // even when it starts with '-'.
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      parsed.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // With no '=', npos makes name the whole argument. "--scale=4" splits into "--scale" and "4",
    // while "--scale 4" takes the next word and skips it in the loop.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (listed(options.valued, name)) {
      if (equals != std::string_view::npos) {
        parsed.values[std::string(name)] = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        parsed.values[std::string(name)] = arguments[++i];
      } else {
        throw UsageError(std::string(name) + " needs a value");
      }
    } else if (equals == std::string_view::npos && listed(options.flags, name)) {
      parsed.flags.emplace(name);
    } else {
      throw UsageError("unknown option '" + std::string(argument) + "'");
    }
  }
  // The count is checked only after every word is read, so an unknown option is told before a
  // wrong number of operands.
  if (parsed.operands.size() != options.operands)
    throw UsageError(parsed.operands.size() < options.operands ? "too few operands" : "too many operands");
  return parsed;
}

void RefuseTogether(const Arguments& arguments, std::string_view a, std::string_view b) {
  if (arguments.Has(a) && arguments.Has(b))
    throw UsageError(std::string(a) + " and " + std::string(b) + " cannot be given together");
}

}  // namespace varnolux::frames
