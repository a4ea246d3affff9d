#pragma once
// Where snap-ins are registered for the console to find them.
//
//   HKLM\Software\Vovezedor\MMC\Snapins\{clsid}   NameString, About = {clsid of the About
//                                                  object}; sub-keys NodeTypes\{guid}...,
//                                                  StandAlone (may be added on its own)
//   HKLM\Software\Vovezedor\MMC\NodeTypes\{guid}  node types that extensions may extend
namespace plat::mmc {

inline constexpr const char* kSnapinsKey = "Software\\Vovezedor\\MMC\\Snapins";
inline constexpr const char* kNodeTypesKey = "Software\\Vovezedor\\MMC\\NodeTypes";
inline constexpr const char* kNameStringValue = "NameString";
inline constexpr const char* kAboutValue = "About";
inline constexpr const char* kStandAloneKey = "StandAlone";
inline constexpr const char* kSnapinNodeTypesKey = "NodeTypes";

}  // namespace plat::mmc
