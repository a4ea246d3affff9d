#pragma once
// The root's title: "NIMBA 2000 QRV Administrator [dc1.corp.example]" for the controller DC1
// and the domain corp.example (only the controller part is lowered).
#include <string>
#include <string_view>

std::u16string RootTitle(std::u16string_view controller, std::u16string_view domain);
