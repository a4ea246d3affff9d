#pragma once
// The texts the Group Policy and Object pages show. Their message boxes have no caption.
inline constexpr const char* kPageMessageCaption = "";
inline constexpr const char* kCannotReadObject = "Unable to retrieve Object Properties.";
// A write the directory refused: the page stays open so the change is not lost unseen.
inline constexpr const char* kCannotSaveLinks = "Unable to save the Group Policy links.";

inline constexpr const char* kObjectPageTitle = "Object";
inline constexpr const char* kGpoLinksPageTitle = "Group Policy";
inline constexpr const char* kMembersColumn = "Name";
inline constexpr int kMembersColumnWidth = 100;
inline constexpr const char* kLinksColumn = "Group Policy Object Links";
inline constexpr int kLinksColumnWidth = 225;
