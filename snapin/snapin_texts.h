#pragma once
// The texts the snap-in shows: message boxes, their captions, the wizard's caption and the
// root's title.
inline constexpr const char* kRootCaption = "NIMBA 2000";
inline constexpr const char* kChooseDomainCaption = "Choose Domain";

inline constexpr const char* kNoDomainInformation =
    "Unable to retrieve Domain Information.\nPlease check if you have logged on to the Domain.";
inline constexpr const char* kPleaseChooseDomain = "Please Choose Domain";
inline constexpr const char* kCannotAccessServer = "Cannot access Server.";
inline constexpr const char* kCannotBindServer =
    "Cannot access Server.\nPlease make sure you have logged on to the domain.";
inline constexpr const char* kCannotDisplayProperties = "Unable to display Properties.";

// The root's display name before a domain is chosen, as the clipboard shows it.
inline constexpr const char16_t* kRootClipboardName = u"VEVuzad";
// The taskpad title: the product and its edition.
inline constexpr const char16_t* kTaskpadTitle = u"NIMBA 2000 QRV Edition";
