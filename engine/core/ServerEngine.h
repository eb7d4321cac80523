// Processes one SOAP request that arrived as an HTTP POST: reads and parses
// the body, finds the service, checks method and caller, runs the request
// chains, the service wrapper and the response chains, and writes the
// response or a fault through the transport.
#ifndef VELA_CORE_SERVERENGINE_H
#define VELA_CORE_SERVERENGINE_H

#include <string>

#include <vela/common/XsdType.h>

#include "engine/core/Engine.h"

class BasicHandler;
class ServiceEntry;

class ServerEngine : public Engine {
 public:
  ServerEngine() : ServerEngine(EngineParts::ProcessWide()) {}
  explicit ServerEngine(const EngineParts& parts) : Engine(parts) {}
  // Gives back whatever the request still holds (also when writing the
  // response was cut short by an exception).
  ~ServerEngine() override;

  // -1 when the stream lacks a callback (nothing written); 0 for a request
  // answered normally or refused before any handler ran; the chain-building
  // code when chains could not be built; the failing chain's or wrapper's
  // result.
  int Process(TransportStream* stream) override;
  int Invoke(MessageData* message) override;
  void OnFault(MessageData*) override {}

 private:
  // Resolves the called service (SOAPAction first, then the URL); sets a
  // fault and returns null when neither names a deployed service.
  ServiceEntry* FindService(TransportStream* stream);
  // Runs everything up to and including Invoke; returns the status.
  int Serve(TransportStream* stream);
  // Sets the response's SOAP version, once; the serializer's result.
  int UseVersion(int version);
  void UseRequestVersion();
  void SetFault(int code);
  // The Client fault for a value that is not of its declared type.
  void SetTypeMismatchFault(const std::string& parameter, XsdType type);
  void ReturnAll();

  VelaString session_;
  BasicHandler* wrapper_ = nullptr;
  ServiceEntry* service_ = nullptr;
  bool versionSet_ = false;  // the response's SOAP version is chosen once
  int httpStatus_ = 0;      // nonzero overrides the status the body implies
};

#endif
