/*
 * Converts between SDDL text and SecurityDescriptor values. Parsing runs through Parser: Run
 * dispatches each O:, G:, D: or S: part. Owner and group go through SidTokenLength and
 * ParseSddlSid. ACL parts read their control flags and then the ACEs in parentheses, each split
 * into six fields and decoded against the code tables. Formatting runs the other way, writing
 * owner, group, DACL and SACL in that fixed order from the same tables, so any accepted spelling
 * comes out in one canonical form. Both directions report failure as an HRESULT and, when a why
 * string is given, a readable reason.
 */
#include "platform/security/sddl.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/base/text.h"
#include "platform/security/number_text.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

// Pairs an SDDL code with its numeric value; every lookup table below uses it, so FindCode and
// FindText work on any of them.
struct Code {
  std::string_view text;
  std::uint32_t value;
};

// A type missing from this table has no text form: ParseAce reports it as an unknown type and
// FormatAce refuses it.
constexpr std::array<Code, 10> kAceTypes = {{
    {"A", ace_type::kAccessAllowed},
    {"D", ace_type::kAccessDenied},
    {"AU", ace_type::kSystemAudit},
    {"AL", ace_type::kSystemAlarm},
    {"OA", ace_type::kAccessAllowedObject},
    {"OD", ace_type::kAccessDeniedObject},
    {"OU", ace_type::kSystemAuditObject},
    {"OL", ace_type::kSystemAlarmObject},
    {"ML", ace_type::kSystemMandatoryLabel},
    {"SP", ace_type::kSystemScopedPolicyId},
}};

// Types SDDL can name but whose conditions and attributes this layer does not model.
constexpr std::array<std::string_view, 5> kUnsupportedAceTypes = {"XA", "XD", "ZA", "XU", "RA"};

// FormatAce writes flags in this table's order, which is why CIOI comes out as OICI.
constexpr std::array<Code, 7> kAceFlags = {{
    {"OI", ace_flag::kObjectInherit},
    {"CI", ace_flag::kContainerInherit},
    {"NP", ace_flag::kNoPropagateInherit},
    {"IO", ace_flag::kInheritOnly},
    {"ID", ace_flag::kInherited},
    {"SA", ace_flag::kSuccessfulAccess},
    {"FA", ace_flag::kFailedAccess},
}};

// Single-bit rights, in the ascending bit order they are written in.
constexpr std::array<Code, 17> kRightBits = {{
    {"CC", rights::kDsCreateChild},
    {"DC", rights::kDsDeleteChild},
    {"LC", rights::kDsListChildren},
    {"SW", rights::kDsSelf},
    {"RP", rights::kDsReadProperty},
    {"WP", rights::kDsWriteProperty},
    {"DT", rights::kDsDeleteTree},
    {"LO", rights::kDsListObject},
    {"CR", rights::kDsControlAccess},
    {"SD", rights::kDelete},
    {"RC", rights::kReadControl},
    {"WD", rights::kWriteDac},
    {"WO", rights::kWriteOwner},
    {"GA", rights::kGenericAll},
    {"GX", rights::kGenericExecute},
    {"GW", rights::kGenericWrite},
    {"GR", rights::kGenericRead},
}};

// Composite rights. The file ones are written when a mask equals one exactly: they hold
// SYNCHRONIZE, which directory masks never do, so they cannot be mistaken for directory
// rights. The registry ones are only read: KA, for one, is exactly a directory mask
// (CCDCLCSWRPWPSDRCWDWO) and is written as such.
constexpr std::size_t kWrittenComposites = 4;
// FormatSddlRights scans only the first kWrittenComposites entries, so the file composites must
// stay ahead of the registry ones.
constexpr std::array<Code, 8> kRightComposites = {{
    {"FA", rights::kFileAllAccess},
    {"FR", rights::kFileGenericRead},
    {"FW", rights::kFileGenericWrite},
    {"FX", rights::kFileGenericExecute},
    {"KA", rights::kKeyAllAccess},
    {"KR", rights::kKeyRead},
    {"KW", rights::kKeyWrite},
    {"KX", rights::kKeyExecute},
}};

// These values overlap the low plain-right bits, so FormatSddlRights relies on its label argument
// to choose which names to write.
constexpr std::array<Code, 3> kLabelRights = {{{"NW", 0x1}, {"NR", 0x2}, {"NX", 0x4}}};

// Returns the first entry whose text matches exactly, case included, or null.
template <std::size_t N>
const Code* FindCode(const std::array<Code, N>& table, std::string_view text) {
  for (const Code& c : table)
    if (c.text == text) return &c;
  return nullptr;
}

// Reverse lookup by value; an empty view means no entry, which FormatAce treats as having no SDDL
// form.
template <std::size_t N>
std::string_view FindText(const std::array<Code, N>& table, std::uint32_t value) {
  for (const Code& c : table)
    if (c.value == value) return c.text;
  return {};
}

// Caps quoted input at 60 characters and marks truncation inside the quotes, so a 100-character
// text shows its first 60 characters followed by ...".
std::string Quote(std::string_view text) {
  constexpr std::size_t kMax = 60;
  return "\"" + std::string(text.substr(0, kMax)) + (text.size() > kMax ? "...\"" : "\"");
}

// Stores the reason only when the caller asked for one, and maps the Win32 code to the HRESULT
// every parse step returns.
HRESULT Fail(std::string* why, std::uint32_t error, std::string reason) {
  if (why) *why = std::move(reason);
  return HresultFromWin32(error);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Casts to unsigned char because std::isxdigit is undefined for negative char values other than
// EOF.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Only these four characters are skipped between parts; any other character there is a parse
// error.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Length of the SID token at the start of text where nothing delimits it (owner and group):
// an S-form SID runs over its digits and dashes, an alias is two letters. A 48-bit authority
// in hex has at most 12 digits: "O:S-1-0x000C73DA7383D:..." is followed by "D:", not more hex.
std::size_t SidTokenLength(std::string_view text) {
  // Uses the same S- test as ParseSddlSid, so both agree on which tokens are S-form.
  if (text.size() >= 2 && (text[0] == 'S' || text[0] == 's') && text[1] == '-') {
    std::size_t i = 2;
    while (i < text.size() && IsDigit(text[i])) ++i;  // revision
    if (i < text.size() && text[i] == '-') {
      ++i;
      // For S-1-0x000C73DA7383D: the index stands at 6 after the prefix, end is 18, and the loop
      // stops just before the D, leaving D: for Run.
      if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        i += 2;
        for (const std::size_t end = std::min(i + 12, text.size()); i < end && IsHexDigit(text[i]);) ++i;
      } else {
        while (i < text.size() && IsDigit(text[i])) ++i;
      }
      // A dash is consumed only when a digit follows it, so a dangling dash stays outside the
      // token and Run then rejects it as an unexpected part.
      while (i + 1 < text.size() && text[i] == '-' && IsDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
      }
    }
    return i;
  }
  // Otherwise the token is an alias of two characters, or fewer at the end of the text, so a bare
  // O: gives an empty token that ParseSddlSid rejects.
  return std::min<std::size_t>(2, text.size());
}

// Drops the first character of Guid::ToString, keeps the next 36 and lowercases them, which is the
// unbraced form ParseGuidField accepts.
std::string FormatGuid(const Guid& g) {
  std::string s = g.ToString();
  return ToLower(std::string_view(s).substr(1, 36));
}

// Accepts exactly 36 characters and adds braces before Guid::Parse, so a braced or truncated GUID
// in an ACE fails the length check.
std::optional<Guid> ParseGuidField(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  return Guid::Parse("{" + std::string(text) + "}");
}

// Holds the cursor pos_ over text_ for a single parse; each method advances pos_ past what it
// consumes and returns the first failure straight up to Run.
class Parser {
 public:
  Parser(std::string_view text, const DomainIdentity* domain, std::string* why)
      : text_(text), domain_(domain), why_(why) {}

  // Builds into a local descriptor and assigns *out only on success, so a failed parse leaves the
  // caller's descriptor untouched. Parts may come in any order, but each at most once.
  HRESULT Run(SecurityDescriptor* out) {
    SecurityDescriptor sd;
    bool seen[4] = {false, false, false, false};
    SkipSpace();
    while (pos_ < text_.size()) {
      // Every part needs a letter followed by a colon; trailing junk after a part fails here, as
      // in O:BA junk.
      if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != ':')
        return Fail(why_, ERROR_INVALID_SECURITY_DESCR,
                    "expected O:, G:, D: or S: at " + Quote(text_.substr(pos_)));
      const char part = text_[pos_];
      const int index = part == 'O' ? 0 : part == 'G' ? 1 : part == 'D' ? 2 : part == 'S' ? 3 : -1;
      if (index < 0)
        return Fail(why_, ERROR_INVALID_SECURITY_DESCR,
                    "unknown part \"" + std::string(1, part) + ":\" in " + Quote(text_));
      if (seen[index])
        return Fail(why_, ERROR_INVALID_SECURITY_DESCR, "part \"" + std::string(1, part) + ":\" appears twice");
      seen[index] = true;
      // Skips the letter and the colon, so each part parser starts at its value.
      pos_ += 2;
      HRESULT hr = S_OK;
      switch (index) {
        case 0: hr = ParseOwnerOrGroup("owner", &sd.owner); break;
        case 1: hr = ParseOwnerOrGroup("group", &sd.group); break;
        case 2: hr = ParseAcl(true, &sd); break;
        case 3: hr = ParseAcl(false, &sd); break;
      }
      if (FAILED(hr)) return hr;
      // Whitespace is allowed only between parts, because the part parsers never skip it.
      SkipSpace();
    }
    *out = std::move(sd);
    return S_OK;
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  // Consumes the token only on an exact, case-sensitive match at pos_; substr clamps at the end,
  // so a short tail simply fails to match.
  bool Next(std::string_view token) {
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }

  // Owner and group have no delimiter, so SidTokenLength decides where the SID ends and
  // ParseSddlSid sees only that slice; the reason is prefixed with owner or group.
  HRESULT ParseOwnerOrGroup(const char* what, std::optional<Sid>* out) {
    std::size_t len = SidTokenLength(text_.substr(pos_));
    std::string sid_why;
    auto sid = ParseSddlSid(text_.substr(pos_, len), domain_, &sid_why);
    if (!sid) return Fail(why_, ERROR_INVALID_SID, std::string(what) + ": " + sid_why);
    pos_ += len;
    *out = *sid;
    return S_OK;
  }

  // Control bits go straight into sd->control. Anything after the flags that is not an ACE, like
  // the X in D:PX, is left for Run, which reports it as a bad part.
  HRESULT ParseAcl(bool dacl, SecurityDescriptor* sd) {
    using namespace sd_control;
    const std::uint16_t protect = dacl ? kDaclProtected : kSaclProtected;
    const std::uint16_t inherited = dacl ? kDaclAutoInherited : kSaclAutoInherited;
    const std::uint16_t request = dacl ? kDaclAutoInheritReq : kSaclAutoInheritReq;
    bool null_acl = false;
    while (true) {
      // Flags may repeat or come in any order, so D:AIP and D:PAI set the same bits.
      if (Next("NO_ACCESS_CONTROL")) null_acl = true;
      else if (Next("P")) sd->control |= protect;
      else if (Next("AI")) sd->control |= inherited;
      else if (Next("AR")) sd->control |= request;
      else break;
    }
    Acl acl;
    // Stops at the first character that is not an opening parenthesis and leaves it for Run.
    while (pos_ < text_.size() && text_[pos_] == '(') {
      Ace ace;
      if (HRESULT hr = ParseAce(&ace); FAILED(hr)) return hr;
      acl.aces.push_back(std::move(ace));
    }
    // The ACEs are parsed before this check, so an error inside one of them is reported ahead of
    // the null-ACL conflict.
    if (null_acl && !acl.aces.empty())
      return Fail(why_, ERROR_INVALID_ACL, "NO_ACCESS_CONTROL cannot be followed by ACEs");
    // SDDL does not spell out the revision, so it is derived from the parsed ACEs through
    // EffectiveRevision.
    acl.revision = acl.EffectiveRevision();
    // A null ACL leaves the optional empty and only the null flag records it, while D: with no
    // ACEs stores an empty ACL.
    if (dacl) {
      sd->null_dacl = null_acl;
      if (!null_acl) sd->dacl = std::move(acl);
    } else {
      sd->null_sacl = null_acl;
      if (!null_acl) sd->sacl = std::move(acl);
    }
    return S_OK;
  }

  HRESULT ParseAce(Ace* out) {
    const std::size_t start = pos_;
    // Conditional ACEs nest parentheses in their last field: recognise them by type first.
    const std::string_view type_text = text_.substr(pos_ + 1, text_.find(';', pos_) - pos_ - 1);
    for (std::string_view t : kUnsupportedAceTypes)
      if (type_text == t)
        return Fail(why_, ERROR_NOT_SUPPORTED,
                    "ACE type \"" + std::string(t) + "\": conditional and attribute ACEs are not supported");
    // The first closing parenthesis ends the ACE; none of the supported fields contains one.
    const std::size_t close = text_.find(')', pos_);
    if (close == std::string_view::npos)
      return Fail(why_, ERROR_INVALID_ACL, "ACE without its closing parenthesis: " + Quote(text_.substr(start)));
    std::string_view body = text_.substr(pos_ + 1, close - pos_ - 1);
    const std::string_view whole = text_.substr(start, close - start + 1);
    pos_ = close + 1;

    // Splitting gives one more field than there are semicolons, and a seventh field fails as soon
    // as it appears.
    std::string_view fields[6];
    std::size_t n = 0;
    while (true) {
      std::size_t semi = body.find(';');
      // n reaches 6 only while a semicolon is pending. In (A;;GA;;;SY;) the sixth field SY is
      // stored, and the empty seventh trips this check.
      if (n == 6) return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + " has more than 6 fields");
      fields[n++] = body.substr(0, semi);
      if (semi == std::string_view::npos) break;
      body.remove_prefix(semi + 1);
    }
    // Five semicolons are required; (A;;GA;;SY) yields five fields and fails here.
    if (n != 6) return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + " needs 6 fields separated by ';'");

    Ace ace;
    const Code* type = FindCode(kAceTypes, fields[0]);
    if (!type) return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + ": unknown type \"" + std::string(fields[0]) + "\"");
    ace.type = static_cast<std::uint8_t>(type->value);

    // Flags are consumed two characters at a time; an odd leftover such as C is never looked up
    // and fails.
    for (std::string_view f = fields[1]; !f.empty(); f.remove_prefix(2)) {
      const Code* flag = f.size() >= 2 ? FindCode(kAceFlags, f.substr(0, 2)) : nullptr;
      if (!flag)
        return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + ": unknown flags at \"" + std::string(f) + "\"");
      ace.flags |= static_cast<std::uint8_t>(flag->value);
    }

    std::string rights_why;
    // Uses the public ParseSddlRights, so rights read inside an ACE follow exactly the same rules
    // as on their own.
    auto mask = ParseSddlRights(fields[2], &rights_why);
    if (!mask) return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + ": " + rights_why);
    ace.mask = *mask;

    // Fields 3 and 4 are the object and inherited-object GUIDs. Either may be empty, but a GUID on
    // a non-object type such as A is refused.
    for (int i : {3, 4}) {
      if (fields[i].empty()) continue;
      if (ace.Layout() != AceLayout::kObject)
        return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + ": only object ACEs (OA, OD, OU, OL) carry GUIDs");
      auto guid = ParseGuidField(fields[i]);
      if (!guid)
        return Fail(why_, ERROR_INVALID_ACL, "ACE " + Quote(whole) + ": \"" + std::string(fields[i]) + "\" is not a GUID");
      (i == 3 ? ace.object_type : ace.inherited_object_type) = *guid;
    }

    std::string sid_why;
    // The trustee field is bounded by the field split, so unlike owner and group it needs no
    // SidTokenLength; an empty field fails, as the tests expect.
    auto sid = ParseSddlSid(fields[5], domain_, &sid_why);
    if (!sid) return Fail(why_, ERROR_INVALID_SID, "ACE " + Quote(whole) + ": " + sid_why);
    ace.sid = *sid;
    *out = std::move(ace);
    return S_OK;
  }

  std::string_view text_;
  const DomainIdentity* domain_;
  std::string* why_;
  std::size_t pos_ = 0;
};

// Appends to *out instead of replacing it, so a failure partway through leaves earlier text
// behind; FormatSddl discards it by building into a local string.
HRESULT FormatAce(const Ace& ace, const DomainIdentity* domain, std::string* out, std::string* why) {
  std::string_view type = FindText(kAceTypes, ace.type);
  if (type.empty() || ace.Layout() == AceLayout::kOpaque)
    return Fail(why, ERROR_NOT_SUPPORTED, "ACE type " + HexText(ace.type) + " has no SDDL form here");
  std::string flags;
  std::uint8_t left = ace.flags;
  // Each recognised flag bit is written in table order and cleared from left; any bit still set
  // has no code, and the ACE is refused.
  for (const Code& c : kAceFlags)
    if (ace.flags & c.value) {
      flags += c.text;
      left &= static_cast<std::uint8_t>(~c.value);
    }
  if (left) return Fail(why, ERROR_NOT_SUPPORTED, "ACE flags " + HexText(left) + " have no SDDL form");
  *out += '(';
  *out += type;
  *out += ';';
  *out += flags;
  *out += ';';
  *out += FormatSddlRights(ace.mask, ace.type == ace_type::kSystemMandatoryLabel);
  *out += ';';
  // An absent GUID leaves its field empty between the semicolons.
  if (ace.object_type) *out += FormatGuid(*ace.object_type);
  *out += ';';
  if (ace.inherited_object_type) *out += FormatGuid(*ace.inherited_object_type);
  *out += ';';
  *out += FormatSddlSid(ace.sid, domain);
  *out += ')';
  return S_OK;
}

// Writes P, then AR, then AI, whatever order the input used.
HRESULT FormatAcl(const std::optional<Acl>& acl, bool null_acl, std::uint16_t control, bool dacl,
                  const DomainIdentity* domain, std::string* out, std::string* why) {
  using namespace sd_control;
  *out += dacl ? "D:" : "S:";
  if (control & (dacl ? kDaclProtected : kSaclProtected)) *out += 'P';
  if (control & (dacl ? kDaclAutoInheritReq : kSaclAutoInheritReq)) *out += "AR";
  if (control & (dacl ? kDaclAutoInherited : kSaclAutoInherited)) *out += "AI";
  // With no ACL object, the part is either a null ACL written as NO_ACCESS_CONTROL or just the
  // prefix and flags.
  if (!acl) {
    if (null_acl) *out += "NO_ACCESS_CONTROL";
    return S_OK;
  }
  for (const Ace& ace : acl->aces)
    if (HRESULT hr = FormatAce(ace, domain, out, why); FAILED(hr)) return hr;
  return S_OK;
}

}  // namespace

// Every call builds a fresh Parser, so no state survives between calls.
HRESULT ParseSddl(std::string_view text, SecurityDescriptor* out, const DomainIdentity* domain,
                  std::string* why) {
  return Parser(text, domain, why).Run(out);
}

// Builds into a local string and moves it into *out only on success. Parts are always written as
// owner, group, DACL, SACL, which is how S:...D:...G:...O: input comes out reordered.
HRESULT FormatSddl(const SecurityDescriptor& sd, std::string* out, const DomainIdentity* domain,
                   std::string* why) {
  std::string text;
  if (sd.owner) text += "O:" + FormatSddlSid(*sd.owner, domain);
  if (sd.group) text += "G:" + FormatSddlSid(*sd.group, domain);
  // A present but empty DACL writes just D:, as the O:SYD: fixture shows.
  if (sd.DaclPresent())
    if (HRESULT hr = FormatAcl(sd.dacl, sd.null_dacl, sd.control, true, domain, &text, why); FAILED(hr))
      return hr;
  if (sd.SaclPresent())
    if (HRESULT hr = FormatAcl(sd.sacl, sd.null_sacl, sd.control, false, domain, &text, why); FAILED(hr))
      return hr;
  *out = std::move(text);
  return S_OK;
}

// An S- prefix in either case goes to Sid::Parse; anything else must be a known alias. A
// domain-relative alias without its domain fails, with the account name in the reason.
std::optional<Sid> ParseSddlSid(std::string_view text, const DomainIdentity* domain, std::string* why) {
  if (text.size() >= 2 && (text[0] == 'S' || text[0] == 's') && text[1] == '-') return Sid::Parse(text, why);
  const WellKnownAccount* entry = FindSddlAlias(text);
  if (!entry) {
    if (why) *why = Quote(text) + " is neither a SID nor a known SID alias";
    return std::nullopt;
  }
  auto sid = WellKnownSid(*entry, domain);
  if (!sid && why) *why = "alias \"" + std::string(text) + "\" (" + std::string(entry->name) + ") needs the domain it belongs to";
  return sid;
}

std::string FormatSddlSid(const Sid& sid, const DomainIdentity* domain) {
  // The alias is used whenever one exists for this SID and domain. Without a domain, domain SIDs
  // find no alias and are written in S-form.
  const WellKnownAccount* entry = FindWellKnownSid(sid, domain);
  if (entry && !entry->alias.empty()) return std::string(entry->alias);
  return sid.ToString();
}

std::optional<AccessMask> ParseSddlRights(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<AccessMask> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // A leading digit selects the numeric form: 0x or 0X means hex, anything else decimal, both
  // capped at 32 bits. So 1179817 and 0x1200A9 give the same mask, 0x alone fails on its empty
  // digits, and 12ab fails as decimal.
  if (!text.empty() && IsDigit(text[0])) {
    const bool hex = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::uint64_t v = 0;
    if (!ParseUnsigned(hex ? text.substr(2) : text, hex ? 16 : 10, 0xFFFFFFFFull, &v))
      return fail("rights " + Quote(text) + " are not a 32-bit number");
    return static_cast<AccessMask>(v);
  }
  // Empty text skips the loop and yields 0, which FormatSddlRights writes back as 0x0.
  AccessMask mask = 0;
  // Reads two letters at a time, trying single bits, then composites, then label rights; a
  // trailing odd character such as the final G in GAG fails.
  for (std::string_view t = text; !t.empty(); t.remove_prefix(2)) {
    std::string_view code = t.substr(0, 2);
    const Code* c = code.size() == 2 ? FindCode(kRightBits, code) : nullptr;
    if (!c) c = code.size() == 2 ? FindCode(kRightComposites, code) : nullptr;
    if (!c) c = code.size() == 2 ? FindCode(kLabelRights, code) : nullptr;
    if (!c) return fail("unknown rights at \"" + std::string(t) + "\"");
    mask |= c->value;
  }
  return mask;
}

std::string FormatSddlRights(AccessMask mask, bool label) {
  // Zero has no letters, so it is written as 0x0 rather than as an empty field.
  if (mask == 0) return "0x0";
  if (label) {
    std::string out;
    AccessMask left = mask;
    // Label rights are written as NR, NW, NX rather than in table order, so mask 0x3 gives NRNW.
    for (const Code& c : {kLabelRights[1], kLabelRights[0], kLabelRights[2]})
      if (mask & c.value) {
        out += c.text;
        left &= ~c.value;
      }
    // If any bit lacks a code, the whole mask is written in hex, never as a mix of letters and
    // hex.
    return left ? HexText(mask) : out;
  }
  // Only the file composites are tried, and only on an exact match: 0x1F01FF gives FA, but
  // 0x1F01FE does not.
  for (std::size_t i = 0; i < kWrittenComposites; ++i)
    if (kRightComposites[i].value == mask) return std::string(kRightComposites[i].text);
  std::string out;
  AccessMask left = mask;
  // Bits are written in ascending table order, so RPWPCCDCLCRCWOWDSDSW comes out as
  // CCDCLCSWRPWPSDRCWDWO.
  for (const Code& c : kRightBits)
    if (mask & c.value) {
      out += c.text;
      left &= ~c.value;
    }
  return left ? HexText(mask) : out;
}

}  // namespace plat::sec
