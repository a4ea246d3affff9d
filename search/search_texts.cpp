/*
 * Formats an HRESULT as lower-case hex and builds the object-retrieval message around it.
 */
#include "search/search_texts.h"

#include <cstdio>

std::string HexCode(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(hr));
  return text;
}

std::string UnableToRetrieveObject(HRESULT hr) { return HexCode(hr) + ": Unable to retrieve Object Interface."; }
