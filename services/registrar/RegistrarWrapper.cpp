// Reading deploy and undeploy requests, calling the deployment, answering.
#include "services/registrar/RegistrarWrapper.h"

#include <cstring>
#include <memory>
#include <string>

#include <vela/common/ArrayRecord.h>
#include <vela/common/IDeploymentAdmin.h>

namespace {

// Turns deploy and undeploy requests into calls on the engine's deployment administration. Invoke
// picks the operation by method name; the operation reads its parameters in order, fetches the
// administration from the message and calls it. Success ends in Answer, a refused request in
// Refuse, directly or through RefuseFor, which words the administration's result code.
const char kResponseNamespace[] = "http://vela.example.org/CPP_Deployment";

// Returns FAIL in every case, so a caller can set the fault and leave in one statement.
int Refuse(IWrapperSoapSerializer& sz, bool sender, const std::string& reason) {
  sz.SetServiceFault(sender, reason.c_str());
  return FAIL;
}

// Both operations answer with deployReturn; only the method element's name differs.
int Answer(IWrapperSoapSerializer& sz, const char* method) {
  const VelaChar* prefix = sz.getNewNamespacePrefix();
  sz.createSoapMethod(method, prefix, kResponseNamespace);
  return sz.AddOutputParam("deployReturn", 1, XSD_INT);
}

// Why a deploy or undeploy was refused: the sender's fault or the server's.
int RefuseFor(IWrapperSoapSerializer& sz, int result, const std::string& service) {
  // Rejected names and library paths blame the sender; a service that is not deployed, descriptor
  // trouble and unlisted codes blame the server.
  switch (result) {
    case DEPLOY_NOT_DEPLOYED:
      return Refuse(sz, false, "service " + service + " is not deployed");
    case DEPLOY_BAD_SERVICE_NAME:
      return Refuse(sz, true, "a service name is 1 to 128 letters, digits, '_', '-' or '.'");
    case DEPLOY_BAD_METHOD_NAME:
      return Refuse(sz, true, "every method name must be an XML name (NCName)");
    case DEPLOY_BAD_LIBRARY:
      return Refuse(sz, true, "the library path names no library file on the server");
    case DEPLOY_NO_DESCRIPTOR:
      return Refuse(sz, false, "the deployment descriptor cannot be read; nothing was changed");
    case DEPLOY_WRITE_FAILED:
      return Refuse(sz, false, "the deployment descriptor could not be written; nothing was changed");
    default:
      return Refuse(sz, false, "the deployment could not be changed");
  }
}

// The pointer starts as null, so an engine that sets none gives null, which both callers turn into
// a fault.
IDeploymentAdmin* AdminOf(IMessageData* mc) {
  IDeploymentAdmin* admin = nullptr;
  mc->getDeploymentAdmin(&admin);
  return admin;
}

}  // namespace

int RegistrarWrapper::Invoke(IMessageData* mc) {
  if (!mc) return FAIL;
  IWrapperSoapDeSerializer* dz = nullptr;
  IWrapperSoapSerializer* sz = nullptr;
  mc->getSoapDeSerializer(&dz);
  mc->getSoapSerializer(&sz);
  if (!dz || !sz) return FAIL;
  const VelaChar* method = dz->GetMethodName();
  if (!method) return FAIL;
  // The comparison is exact, so "Deploy" matches neither name and ends in a plain FAIL with no
  // fault text set here.
  if (std::strcmp(method, "deploy") == 0) return Deploy(mc, *sz, *dz);
  if (std::strcmp(method, "undeploy") == 0) return Undeploy(mc, *sz, *dz);
  return FAIL;
}

int RegistrarWrapper::Deploy(IMessageData* mc, IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  const char kShape[] = "deploy takes a service name, a library path and an array of method names";
  const VelaChar* text = dz.GetString();
  if (!text) return Refuse(sz, true, kShape);
  const std::string service = text;
  text = dz.GetString();
  if (!text) return Refuse(sz, true, kShape);
  const std::string library = text;

  // Typed arrays of any encoding and untyped lists of items read alike.
  const int count = dz.GetArraySize();
  // The dimension count describes the array GetArraySize has just taken, so it is asked second. A
  // count of 0 dimensions means the parameter was no array, which differs from an array of 0
  // items, refused below with its own reason.
  if (dz.GetArrayDimensionCount() == 0 || count < 0) return Refuse(sz, true, kShape);
  if (count == 0) return Refuse(sz, true, "deploy needs at least one method name");
  std::unique_ptr<VelaString[]> methods(new VelaString[count]);
  ArrayRecord names{methods.get(), count};
  if (dz.GetArray(&names, XSD_STRING) != SUCCESS) {
    // Without this the unique_ptr would delete the same strings again on return.
    methods.release();  // a failed read has freed the storage itself
    return Refuse(sz, true, kShape);
  }

  IDeploymentAdmin* admin = AdminOf(mc);
  if (!admin) return Refuse(sz, false, "this engine offers no deployment administration");
  // The strings stay owned by methods and are freed when this function returns.
  int result = admin->Deploy(service, library, methods.get(), count);
  if (result != SUCCESS) return RefuseFor(sz, result, service);
  return Answer(sz, "deployResponse");
}

int RegistrarWrapper::Undeploy(IMessageData* mc, IWrapperSoapSerializer& sz, IWrapperSoapDeSerializer& dz) {
  const VelaChar* text = dz.GetString();
  if (!text) return Refuse(sz, true, "undeploy takes a service name");
  const std::string service = text;
  IDeploymentAdmin* admin = AdminOf(mc);
  if (!admin) return Refuse(sz, false, "this engine offers no deployment administration");
  int result = admin->UnDeploy(service);
  if (result != SUCCESS) return RefuseFor(sz, result, service);
  return Answer(sz, "unDeployResponse");
}
