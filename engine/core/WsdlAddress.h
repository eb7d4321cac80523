// Served WSDLs name the address the client used: the location of every
// <...:address location="..."> element is replaced, as the file is sent,
// by "http://" + the request's Host + the service path. Nothing else in the
// document changes.
#ifndef VELA_CORE_WSDLADDRESS_H
#define VELA_CORE_WSDLADDRESS_H

#include <string>

struct TransportStream;

// The address for this request, or "" when the request names no usable
// host (no Host header, or one that is not a plain host[:port]).
std::string ServiceAddressOf(const TransportStream* stream);

// `wsdl` with the location of each address element set to `location`.
std::string WithServiceAddress(const std::string& wsdl, const std::string& location);

#endif
