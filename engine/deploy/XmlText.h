// Conversion of parser text to the engine's 8-bit (UTF-8) strings.
#ifndef VELA_DEPLOY_XMLTEXT_H
#define VELA_DEPLOY_XMLTEXT_H

#include <string>

#include <xercesc/util/XercesDefs.hpp>

// The UTF-8 form of `text`; "" for null or text that does not convert.
std::string XmlText(const XMLCh* text);

#endif
