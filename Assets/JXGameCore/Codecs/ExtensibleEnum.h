#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace jx {

// Base of enumerations whose members are objects with a name and an integer value, numbered
// automatically in creation order and listed in one process-wide registry (main thread only).
// Members are declared as long-lived objects of a subclass; an instance that is destroyed leaves
// the registry. Instances that FromValue creates belong to the registry.
class ExtensibleEnum {
 public:
  // Takes the next automatic value, is listed, and is registered under that value unless another
  // instance holds it already.
  explicit ExtensibleEnum(std::string name);
  // Listed and registered as above under the automatic value; then takes the given value, from
  // which later automatic values continue.
  ExtensibleEnum(std::string name, int32_t value);
  virtual ~ExtensibleEnum();
  ExtensibleEnum(const ExtensibleEnum&) = delete;
  ExtensibleEnum& operator=(const ExtensibleEnum&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int32_t Value() const { return value_; }
  void SetValue(int32_t value) { value_ = value; }

  // The instance registered under the value, or a new one named by the value's decimal text.
  static ExtensibleEnum& FromValue(int32_t value);
  // Every listed instance in creation order.
  static void ForEach(const std::function<void(ExtensibleEnum&)>& operation);

  std::string ToString() const { return name_; }
  int CompareTo(const ExtensibleEnum& other) const { return value_ < other.value_ ? -1 : value_ > other.value_ ? 1 : 0; }
  // False for null.
  bool Equals(const ExtensibleEnum* other) const { return other != nullptr && other->value_ == value_; }
  // Identity of this instance when the one registered under its value has its name, else that of
  // the registered one (this instance's own when none is registered).
  size_t GetHashCode() const;
  explicit operator int32_t() const { return value_; }

  friend bool operator==(const ExtensibleEnum& a, const ExtensibleEnum& b) { return a.value_ == b.value_; }
  friend auto operator<=>(const ExtensibleEnum& a, const ExtensibleEnum& b) { return a.value_ <=> b.value_; }

 private:
  std::string name_;
  int32_t value_ = 0;
};

}  // namespace jx
