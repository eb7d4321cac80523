// The request flow of a SOAP POST.
#include "engine/core/ServerEngine.h"

#include <cstring>
#include <vector>

#include "engine/core/CallerAuthenticator.h"
#include "engine/core/HandlerChain.h"
#include "engine/core/HandlerPool.h"
#include "engine/core/TransportStream.h"
#include "engine/deploy/DeploymentConfig.h"
#include "engine/parse/SoapDeSerializer.h"
#include "engine/log/AccessLog.h"
#include "engine/soap/FaultTable.h"
#include "engine/soap/MustUnderstand.h"
#include "engine/soap/SoapMethod.h"
#include "engine/soap/SoapSerializer.h"
#include "engine/soap/TypeNameOf.h"

namespace {

const int kSoap12 = 1;

// A name in double quotes loses them: the first and the last character go
// whenever the text holds a quote anywhere.
void Unquote(const VelaChar* text, VelaString& name) {
  const size_t length = std::strlen(text);
  if (std::memchr(text, '"', length) == nullptr) {
    name.assign(text, length);
  } else if (length < 2) {
    name.clear();
  } else {
    name.assign(text + 1, length - 2);
  }
}

// A service library's exception counts as its failure.
int GuardedInvoke(BasicHandler* wrapper, MessageData* message) {
  try {
    return wrapper->Invoke(message);
  } catch (...) {
    return FAIL;
  }
}

}  // namespace

ServerEngine::~ServerEngine() { ReturnAll(); }

int ServerEngine::UseVersion(int version) {
  if (versionSet_) return SUCCESS;
  versionSet_ = true;
  return serializer_->UseSoapVersion(version == kSoap12 ? kSoap12 : 0);
}

void ServerEngine::UseRequestVersion() { UseVersion(deserializer_->GetVersion()); }

void ServerEngine::SetFault(int code) {
  CurrentRequestFacts().faultCode = code;
  serializer_->SetFault(GetSoapFault(code));
}

void ServerEngine::SetTypeMismatchFault(const std::string& parameter, XsdType type) {
  SoapFault* fault = GetSoapFault(FAULT_TYPE_MISMATCH);
  if (fault == nullptr) return;
  // Element names are XML names and type names come from a fixed table, so
  // the text needs no escaping.
  std::string text = fault->GetFaultString() + ": " + parameter + " is not a valid xsd:" + TypeNameOf(type);
  fault->SetFaultString(text.c_str());
  serializer_->SetFault(fault);
}

ServiceEntry* ServerEngine::FindService(TransportStream* stream) {
  const VelaChar* header = FindTransportHeader(stream, "SOAPAction");
  const VelaChar* fromUri = ServiceNameFromUri(stream);
  // The names are looked up through a string of the thread's that keeps its
  // capacity, not one allocated for every request.
  thread_local VelaString name;
  ServiceEntry* service = nullptr;
  bool noAction = true;
  if (header != nullptr) {
    Unquote(header, name);
    noAction = name.empty();
    // Clients often send an intent URI as SOAPAction; the URL then names the service.
    if (!noAction) service = state_->Service(name);
  }
  const bool noUriName = fromUri == nullptr || *fromUri == '\0';
  if (noAction && noUriName) {
    UseRequestVersion();
    SetFault(FAULT_NO_SOAP_ACTION);
    return nullptr;
  }
  if (service == nullptr && !noUriName) {
    name.assign(fromUri);
    service = state_->Service(name);
  }
  if (service == nullptr) {
    UseRequestVersion();
    SetFault(FAULT_UNKNOWN_SERVICE);
  }
  return service;
}

int ServerEngine::Serve(TransportStream* stream) {
  if (deserializer_->SetInputStream(stream) != SUCCESS) {
    UseRequestVersion();
    SetFault(FAULT_INVALID_CONTENT);
    return SUCCESS;
  }
  if (deserializer_->GetVersion() == SoapDeSerializer::kSoapUnknown) {
    UseVersion(kSoap12);
    SetFault(FAULT_VERSION_MISMATCH);
    return SUCCESS;
  }
  service_ = FindService(stream);
  if (service_ == nullptr) return SUCCESS;
  CurrentRequestFacts().service = service_->GetName();
  messageData_->setService(service_);

  if (UseVersion(deserializer_->GetVersion()) != SUCCESS) {
    SetFault(FAULT_INVALID_CONTENT);
    return SUCCESS;
  }

  // A service that names roles runs for authenticated callers holding one.
  if (!service_->GetAllowedRoles().empty()) {
    CallerAuthenticator::Outcome outcome =
        parts_.authenticator != nullptr
            ? parts_.authenticator->Check(FindTransportHeader(stream, "Authorization"), service_->GetAllowedRoles())
            : CallerAuthenticator::CALLER_UNAUTHENTICATED;
    if (outcome != CallerAuthenticator::CALLER_ALLOWED) {
      httpStatus_ = outcome == CallerAuthenticator::CALLER_UNAUTHENTICATED ? 401 : 403;
      SetFault(FAULT_METHOD_NOT_ALLOWED);
      return SUCCESS;
    }
  }

  SoapMethod* method = deserializer_->GetMethod();
  if (method != nullptr) {
    const VelaString& name = method->GetLocalName();
    CurrentRequestFacts().operation = name;
    if (name.empty()) {
      SetFault(FAULT_NO_METHOD);
      return SUCCESS;
    }
    if (!service_->IsAllowedMethod(name)) {
      SetFault(FAULT_METHOD_NOT_ALLOWED);
      return SUCCESS;
    }
  }

  // Only an admitted call of a known service and method pays for its
  // references, and before any library is loaded for it.
  if (deserializer_->ResolveReferences() != SUCCESS) {
    SetFault(FAULT_INVALID_CONTENT);
    return SUCCESS;
  }

  if (method != nullptr) {
    // A value that is not what its declared type allows never reaches the service.
    std::string parameter;
    XsdType declared = XSD_UNKNOWN;
    if (deserializer_->FindInvalidValue(parameter, declared) == 0) {
      SetTypeMismatchFault(parameter, declared);
      return SUCCESS;
    }
    if (parts_.handlers->GetWebService(&wrapper_, session_, service_, this) != SUCCESS) {
      SetFault(FAULT_LOAD_SERVICE);
      return SUCCESS;
    }
  }

  int result = InitializeHandlers(session_, stream->protocol);
  if (result == SUCCESS) {
    result = parts_.handlers->GetChain(&serviceRequest_, service_->GetRequestHandlers(), session_, this);
  }
  if (result == SUCCESS) {
    result = parts_.handlers->GetChain(&serviceResponse_, service_->GetResponseHandlers(), session_, this);
  }
  if (result != SUCCESS) {
    SetFault(FAULT_LOAD_HANDLERS);
    return result;
  }
  return Invoke(messageData_);
}

int ServerEngine::Process(TransportStream* stream) {
  if (stream == nullptr) return FAIL;
  session_ = stream->sessionId != nullptr ? stream->sessionId : "";
  if (!stream->sendText || !stream->readBody || !stream->sendHeaders || !stream->auxCallback) return FAIL;
  if (messageData_ == nullptr || serializer_ == nullptr || deserializer_ == nullptr) return FAIL;
  messageData_->SetProtocol(stream->protocol);

  int status = Serve(stream);

  stream->responseStatus = httpStatus_ != 0 ? httpStatus_ : (serializer_->IsFault() ? 500 : 200);
  stream->responseType = serializer_->GetContentType();
  stream->sendHeaders(stream);
  serializer_->WriteResponse(stream);
  if (stream->responseDone != nullptr) stream->responseDone(stream);

  ReturnAll();
  return status;
}

void ServerEngine::ReturnAll() {
  if (parts_.handlers == nullptr) return;
  HandlerPool& pool = *parts_.handlers;
  HandlerChain** chains[] = {&serviceRequest_, &serviceResponse_, &globalRequest_,
                             &globalResponse_, &transportRequest_, &transportResponse_};
  for (HandlerChain** chain : chains) {
    pool.ReturnChain(*chain, session_);
    *chain = nullptr;
  }
  pool.ReturnWebService(session_, wrapper_, service_);
  wrapper_ = nullptr;
}

int ServerEngine::Invoke(MessageData* message) {
  // How far the request side got: 5 all passed, 4 the wrapper failed,
  // 3/2/1 the service/global/transport request chain failed.
  int stage = 5;
  int result = SUCCESS;
  std::vector<HeaderBlock*> notUnderstood;
  if (transportRequest_ && (result = transportRequest_->Invoke(message)) != SUCCESS) {
    stage = 1;
  } else if (globalRequest_ && (result = globalRequest_->Invoke(message)) != SUCCESS) {
    stage = 2;
  } else if (serviceRequest_ && (result = serviceRequest_->Invoke(message)) != SUCCESS) {
    stage = 3;
  } else {
    // Blocks that must be understood and that no handler processed: the
    // service does not run, the response chains do.
    notUnderstood = FindNotUnderstood(deserializer_->GetRequestHeader(), deserializer_->GetVersion());
    if (!notUnderstood.empty()) {
      stage = 4;
    } else if (wrapper_ && (result = GuardedInvoke(wrapper_, message)) != SUCCESS) {
      stage = 4;
    }
  }
  if (stage <= 3) SetFault(FAULT_SERVICE_HANDLER);
  if (stage == 4) {
    SoapFault* own = serializer_->TakeServiceFault();
    if (!notUnderstood.empty()) {
      delete own;
      SetMustUnderstandFault(*serializer_, notUnderstood, deserializer_->GetVersion());
    } else if (own != nullptr) {
      // A service that said why it failed is answered with its own fault.
      serializer_->SetFault(own);
    } else {
      // A service that failed over what it was sent blames the request.
      SetFault(deserializer_->InputFailed() ? FAULT_TYPE_MISMATCH : FAULT_SERVICE_FAILED);
    }
  }

  message->setResponsePhase(true);
  // A response chain runs only when the request chain of its level completed.
  if (stage >= 4 && serviceResponse_) serviceResponse_->Invoke(message);
  if (stage >= 3 && globalResponse_) globalResponse_->Invoke(message);
  if (stage >= 2 && transportResponse_) transportResponse_->Invoke(message);
  return stage == 5 ? SUCCESS : result;
}
