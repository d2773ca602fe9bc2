// The shape both commands' tables of statuses share, and the messages
// they share: a failure that both can meet says the same in both.
#ifndef VELDOR_STATUS_MESSAGES_H_
#define VELDOR_STATUS_MESSAGES_H_

#include <cstddef>

// A status and the message that says it. A message that ends in "\n"
// ends with the console's line end.
struct StatusMessage {
  int status;
  const char* message;
};

inline constexpr char kInvalidInputMessage[] = "Invalid input file!\n";
inline constexpr char kReadFailedMessage[] = "Failed to read input file!\n";
inline constexpr char kTokenTooLongMessage[] = "Token too long!\n";
inline constexpr char kOutOfMemoryMessage[] = "Out of memory!\n";

// The message for `status` in `table`, or nullptr where it has none.
template <std::size_t N>
const char* MessageOf(const StatusMessage (&table)[N], int status) {
  for (const StatusMessage& row : table) {
    if (row.status == status)
      return row.message;
  }
  return nullptr;
}

#endif  // VELDOR_STATUS_MESSAGES_H_
