// The mustUnderstand rule for request header blocks: a block addressed to
// this node that must be understood, and that no handler marked as
// processed, fails the request with a MustUnderstand fault.
#ifndef VELA_SOAP_MUSTUNDERSTAND_H
#define VELA_SOAP_MUSTUNDERSTAND_H

#include <vector>

class HeaderBlock;
class SoapHeader;
class SoapSerializer;

// Whether the block is addressed to this node (SOAP 1.1: no actor or the
// "next" actor; SOAP 1.2: no role, "next" or "ultimateReceiver") and says
// mustUnderstand "1" or "true", both in the envelope namespace of
// `version` (0 SOAP 1.1, 1 SOAP 1.2).
bool MustBeUnderstood(HeaderBlock& block, int version);

// The blocks of the request header that must be understood and that no
// handler marked as processed, in document order. None without a header.
std::vector<HeaderBlock*> FindNotUnderstood(SoapHeader* header, int version);

// Sets the MustUnderstand fault naming the blocks; in SOAP 1.2 the response
// header also gets one NotUnderstood block for each.
void SetMustUnderstandFault(SoapSerializer& serializer, const std::vector<HeaderBlock*>& blocks, int version);

#endif
