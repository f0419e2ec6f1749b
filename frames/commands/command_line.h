#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnolux::frames {

/// Wrong usage: the message, then the command's usage, exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A subcommand's options and operands, as given.
struct Arguments {
  std::vector<std::string> operands;
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;

  bool Has(std::string_view option) const { return flags.contains(option) || values.contains(option); }
  /// The option's value as a whole number from low to high; fallback when it is absent.
  std::uint64_t Number(std::string_view option, std::uint64_t low, std::uint64_t high,
                       std::uint64_t fallback) const;
};

struct OptionSet {
  std::vector<std::string_view> flags;   // --name
  std::vector<std::string_view> valued;  // --name VALUE or --name=VALUE
  std::size_t operands;                  // exactly this many
};

/// Parses the arguments after the subcommand. "--" ends the options, "-" is
/// an operand. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string_view>& arguments, const OptionSet& options);

/// Throws UsageError when two options that exclude each other are both given.
void RefuseTogether(const Arguments& arguments, std::string_view a, std::string_view b);

}  // namespace varnolux::frames
