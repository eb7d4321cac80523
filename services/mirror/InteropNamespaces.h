// Namespaces published by the round 2 interoperability tests: response
// method elements use the first, the structure types the second.
#ifndef VELA_SERVICES_MIRROR_INTEROPNAMESPACES_H
#define VELA_SERVICES_MIRROR_INTEROPNAMESPACES_H

constexpr const char* kInteropMethodUri = "http://soapinterop.org/";
constexpr const char* kInteropTypeUri = "http://soapinterop.org/xsd";

#endif
