// The weighing of a body: one pass of the JSON reader that counts and
// keeps nothing.
#include "lsp/body_bounds.h"

#include <cstdint>

#include "lsp/protocol.h"

namespace {

// Counts the nesting and the values other than strings, and stops the
// reading as soon as either passes its bound.
class Weigher : public nlohmann::json_sax<json> {
 public:
  explicit Weigher(std::size_t max_values) : max_values_(max_values) {}

  BodyWeight weight() const { return weight_; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override {
    return Value();
  }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception&) override {
    weight_ = BodyWeight::kNotJson;
    return false;
  }

 private:
  bool Value() {
    if (++values_ <= max_values_)
      return true;
    weight_ = BodyWeight::kTooManyValues;
    return false;
  }
  bool Open() {
    if (++depth_ > kMaxNesting) {
      weight_ = BodyWeight::kTooDeep;
      return false;
    }
    return Value();
  }
  bool Close() {
    --depth_;
    return true;
  }

  std::size_t max_values_;
  std::size_t values_ = 0;
  std::size_t depth_ = 0;
  BodyWeight weight_ = BodyWeight::kBounded;
};

}  // namespace

BodyWeight WeighBody(const std::string& body) {
  if (body.size() < kWeighedBody)
    return BodyWeight::kBounded;
  Weigher weigher(body.size() / kBytesPerValue);
  json::sax_parse(body, &weigher);
  return weigher.weight();
}
