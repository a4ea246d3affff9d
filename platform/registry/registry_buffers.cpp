// The buffer-filling calls for both text widths, and the wide forms of the calls that take names.
#include <cstring>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_core.h"

namespace plat::reg {
namespace {

using detail::Width;

// Picks the width tag from the character's size: char gives kNarrow and char16_t gives kWide. The
// core uses this tag to decide whether string data must be converted for the reader.
template <typename CharT>
constexpr Width WidthOf() {
  return sizeof(CharT) == 1 ? Width::kNarrow : Width::kWide;
}

// The core hands back names and classes as UTF-8. Narrow callers get the string unchanged and wide
// callers get a UTF-16 copy. Sizes later measured from this text are therefore in the caller's own
// code units.
template <typename CharT>
std::basic_string<CharT> InWidth(const std::string& utf8) {
  if constexpr (sizeof(CharT) == 1)
    return utf8;
  else
    return Utf8ToUtf16(utf8);
}

// A text destined for a caller's buffer: capacity counts the terminating zero.
template <typename CharT>
struct TextOut {
  // The text in the caller's width, without a terminating zero.
  std::basic_string<CharT> text;
  // May be null: an optional output such as the class name is then skipped by every step below.
  CharT* buffer;
  std::uint32_t* size;

  // The comparison is strict because the capacity must also hold the terminating zero. For
  // example, a 5-unit name needs *size of at least 6. A null buffer always fits.
  bool Fits() const { return !buffer || text.size() < *size; }
  void Report() const {
    // The size is written only when a buffer was given, because class_size may be null when
    // class_name is. The reported length excludes the zero.
    if (buffer) *size = static_cast<std::uint32_t>(text.size());
  }
  // Writes the text and then the zero. This runs only after Deliver has seen that every output
  // fits.
  void Copy() const {
    if (!buffer) return;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = CharT{};
  }
};

// Raw value bytes. No terminator is added, so the check in Fits is <= and 4 bytes fit a 4-byte
// buffer.
struct DataOut {
  std::string bytes;
  void* buffer;
  std::uint32_t* size;

  bool Fits() const { return !buffer || bytes.size() <= *size; }
  void Report() const {
    // Reports even without a buffer, so QueryValue with data null still returns the size needed.
    if (size) *size = static_cast<std::uint32_t>(bytes.size());
  }
  void Copy() const {
    // Skips memcpy for an empty value, whose buffer may be null or zero-sized.
    if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  }
};

// Either everything fits and is copied, or nothing is copied and every size says what is needed.
template <typename... Outs>
std::uint32_t Deliver(const Outs&... outs) {
  // Every Fits is evaluated before any size is reported or any byte copied. This keeps the
  // all-or-nothing rule across the name and the data together.
  bool fits = (outs.Fits() && ...);
  (outs.Report(), ...);
  // By this point every size already holds the size needed. Nothing has been copied into any
  // buffer.
  if (!fits) return ERROR_MORE_DATA;
  (outs.Copy(), ...);
  return ERROR_SUCCESS;
}

template <typename CharT>
std::uint32_t EnumKeyAny(HKEY key, std::uint32_t index, CharT* name, std::uint32_t* name_size,
                         CharT* class_name, std::uint32_t* class_size,
                         std::uint64_t* last_write_time) {
  // The name and its size are always required. class_size is required only when a class buffer is
  // given.
  if (!name || !name_size || (class_name && !class_size)) return ERROR_INVALID_PARAMETER;
  std::string utf8_name, utf8_class;
  std::uint64_t time = 0;
  // Core errors such as ERROR_NO_MORE_ITEMS return here, before any output argument is touched.
  if (std::uint32_t error = detail::EnumKeyEntry(key, index, &utf8_name, &utf8_class, &time))
    return error;
  // The time (and the type in EnumValueAny) is written even when Deliver then returns
  // ERROR_MORE_DATA.
  if (last_write_time) *last_write_time = time;
  return Deliver(TextOut<CharT>{InWidth<CharT>(utf8_name), name, name_size},
                 TextOut<CharT>{InWidth<CharT>(utf8_class), class_name, class_size});
}

template <typename CharT>
std::uint32_t EnumValueAny(HKEY key, std::uint32_t index, CharT* name, std::uint32_t* name_size,
                           std::uint32_t* type, void* data, std::uint32_t* data_size) {
  if (!name || !name_size || (data && !data_size)) return ERROR_INVALID_PARAMETER;
  std::string utf8_name, bytes;
  std::uint32_t value_type = 0;
  // The width goes to the core so string data comes back already converted for this caller. The
  // name stays UTF-8 and is converted by InWidth below.
  if (std::uint32_t error =
          detail::EnumValueEntry(key, index, WidthOf<CharT>(), &utf8_name, &value_type, &bytes))
    return error;
  if (type) *type = value_type;
  return Deliver(TextOut<CharT>{InWidth<CharT>(utf8_name), name, name_size},
                 DataOut{std::move(bytes), data, data_size});
}

std::uint32_t QueryValueAny(HKEY key, std::string_view name, Width width, std::uint32_t* type,
                            void* data, std::uint32_t* data_size) {
  // data_size may be null only when no data buffer is given.
  if (data && !data_size) return ERROR_INVALID_PARAMETER;
  std::string bytes;
  std::uint32_t value_type = 0;
  // The name arrives as UTF-8 from both public overloads. Only the width differs, and it steers
  // how string data is returned.
  if (std::uint32_t error = detail::QueryValueData(key, name, width, &value_type, &bytes))
    return error;
  if (type) *type = value_type;
  return Deliver(DataOut{std::move(bytes), data, data_size});
}

std::uint32_t SetValueAny(HKEY key, std::string_view name, std::uint32_t type, const void* data,
                          std::uint32_t data_size, Width width) {
  // A null pointer with a nonzero size is rejected. Null with size 0 stores an empty value.
  if (!data && data_size) return ERROR_INVALID_PARAMETER;
  std::string_view bytes = data ? std::string_view(static_cast<const char*>(data), data_size)
                                : std::string_view();
  return detail::SetValueData(key, name, type, bytes, width);
}

}  // namespace

std::uint32_t EnumKey(HKEY key, std::uint32_t index, char* name, std::uint32_t* name_size,
                      char* class_name, std::uint32_t* class_size,
                      std::uint64_t* last_write_time) {
  return EnumKeyAny(key, index, name, name_size, class_name, class_size, last_write_time);
}

std::uint32_t EnumKey(HKEY key, std::uint32_t index, char16_t* name, std::uint32_t* name_size,
                      char16_t* class_name, std::uint32_t* class_size,
                      std::uint64_t* last_write_time) {
  return EnumKeyAny(key, index, name, name_size, class_name, class_size, last_write_time);
}

std::uint32_t EnumValue(HKEY key, std::uint32_t index, char* name, std::uint32_t* name_size,
                        std::uint32_t* type, void* data, std::uint32_t* data_size) {
  return EnumValueAny(key, index, name, name_size, type, data, data_size);
}

std::uint32_t EnumValue(HKEY key, std::uint32_t index, char16_t* name, std::uint32_t* name_size,
                        std::uint32_t* type, void* data, std::uint32_t* data_size) {
  return EnumValueAny(key, index, name, name_size, type, data, data_size);
}

std::uint32_t QueryInfoKey(HKEY key, KeyInfo* info) {
  if (!info) return ERROR_INVALID_PARAMETER;
  return detail::QueryKeyInfo(key, Width::kNarrow, info);
}

std::uint32_t QueryInfoKey(HKEY key, KeyInfoW* info) {
  if (!info) return ERROR_INVALID_PARAMETER;
  KeyInfo narrow;
  // Asks the core with kWide so every length is counted in UTF-16 units. Only the class text is
  // then converted, and the counts are copied across unchanged.
  if (std::uint32_t error = detail::QueryKeyInfo(key, Width::kWide, &narrow)) return error;
  info->class_name = Utf8ToUtf16(narrow.class_name);
  info->sub_keys = narrow.sub_keys;
  info->max_sub_key_len = narrow.max_sub_key_len;
  info->max_class_len = narrow.max_class_len;
  info->values = narrow.values;
  info->max_value_name_len = narrow.max_value_name_len;
  info->max_value_len = narrow.max_value_len;
  info->security_descriptor_size = narrow.security_descriptor_size;
  info->last_write_time = narrow.last_write_time;
  return ERROR_SUCCESS;
}

std::uint32_t QueryValue(HKEY key, std::string_view name, std::uint32_t* type, void* data,
                         std::uint32_t* data_size) {
  return QueryValueAny(key, name, Width::kNarrow, type, data, data_size);
}

std::uint32_t QueryValue(HKEY key, std::u16string_view name, std::uint32_t* type, void* data,
                         std::uint32_t* data_size) {
  // Names are matched as UTF-8 in the core. The kWide tag still makes string data come back as
  // UTF-16 bytes.
  return QueryValueAny(key, Utf16ToUtf8(name), Width::kWide, type, data, data_size);
}

std::uint32_t SetValue(HKEY key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t data_size) {
  return SetValueAny(key, name, type, data, data_size, Width::kNarrow);
}

std::uint32_t SetValue(HKEY key, std::u16string_view name, std::uint32_t type, const void* data,
                       std::uint32_t data_size) {
  // Only the name is converted. The data bytes are stored as given and tagged wide, so a narrow
  // reader later gets them converted.
  return SetValueAny(key, Utf16ToUtf8(name), type, data, data_size, Width::kWide);
}

std::uint32_t OpenKey(HKEY key, std::u16string_view sub_key, std::uint32_t access, HKEY* result) {
  // The converted temporary lives until the end of the full expression, so the view stays valid
  // for the whole narrow call. The other wide name forms below follow the same pattern.
  return OpenKey(key, std::string_view(Utf16ToUtf8(sub_key)), access, result);
}

std::uint32_t CreateKey(HKEY key, std::u16string_view sub_key, std::u16string_view class_name,
                        std::uint32_t options, std::uint32_t access, HKEY* result,
                        std::uint32_t* disposition) {
  return CreateKey(key, std::string_view(Utf16ToUtf8(sub_key)),
                   std::string_view(Utf16ToUtf8(class_name)), options, access, result,
                   disposition);
}

std::uint32_t DeleteKey(HKEY key, std::u16string_view sub_key) {
  return DeleteKey(key, std::string_view(Utf16ToUtf8(sub_key)));
}

std::uint32_t DeleteTree(HKEY key, std::u16string_view sub_key) {
  return DeleteTree(key, std::string_view(Utf16ToUtf8(sub_key)));
}

std::uint32_t DeleteValue(HKEY key, std::u16string_view name) {
  return DeleteValue(key, std::string_view(Utf16ToUtf8(name)));
}

}  // namespace plat::reg
