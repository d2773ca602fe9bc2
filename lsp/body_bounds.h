// A message body weighed before it is read into a tree. The tree of a
// body made of small values (numbers, arrays, objects) is tens of times
// the body's size: 60 MB of nested arrays, under the longest message
// held, would take gigabytes. Strings, which real messages are made of
// (a document's text), cost little more than their bytes.
#ifndef VELDOR_LSP_BODY_BOUNDS_H_
#define VELDOR_LSP_BODY_BOUNDS_H_

#include <cstddef>
#include <string>

// Bodies shorter than this are read without being weighed: their tree
// cannot outgrow the room the server keeps for itself.
constexpr std::size_t kWeighedBody = std::size_t{1} << 20;

// The deepest nesting of arrays and objects read; a real message's is
// a few levels.
constexpr std::size_t kMaxNesting = 256;

// One value other than a string is allowed for each this many bytes of
// a body: a real message of many small parts (a change of a thousand
// ranges) has one for each ten bytes or more.
constexpr std::size_t kBytesPerValue = 8;

enum class BodyWeight {
  kBounded,     // its tree is a few times its size at most
  kNotJson,     // no JSON at all
  kTooDeep,     // nested deeper than kMaxNesting
  kTooManyValues,  // more values other than strings than it may hold
};

// Reads `body` without building its tree, and tells whether the tree may
// be built. Bodies shorter than kWeighedBody are kBounded unread.
BodyWeight WeighBody(const std::string& body);

#endif  // VELDOR_LSP_BODY_BOUNDS_H_
