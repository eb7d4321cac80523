// A small service to deploy at run time. Built twice, with CALC_VERSION "v1"
// and "v2", so a test can tell which code answers. Methods:
//   add(a, b) -> addReturn = a + b      sub(a, b) -> subReturn = a - b
//   version() -> versionReturn = CALC_VERSION
#include <cstring>
#include <new>
#include <string>

#include <vela/common/IMessageData.h>
#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

namespace {

class CalcService : public WrapperClassHandler {
 public:
  int Invoke(IMessageData* mc) override {
    IWrapperSoapDeSerializer* in = nullptr;
    IWrapperSoapSerializer* out = nullptr;
    mc->getSoapDeSerializer(&in);
    mc->getSoapSerializer(&out);
    if (!in || !out || !in->GetMethodName()) return FAIL;
    const std::string method = in->GetMethodName();
    out->createSoapMethod((method + "Response").c_str(), out->getNewNamespacePrefix(), "urn:calc");
    if (method == "version") return out->AddOutputParam("versionReturn", CALC_VERSION, XSD_STRING);
    if (method != "add" && method != "sub") return FAIL;
    int a = in->GetInt();
    int b = in->GetInt();
    return out->AddOutputParam((method + "Return").c_str(), method == "add" ? a + b : a - b, XSD_INT);
  }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
};

}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) {
  if (!inst) return FAIL;
  *inst = new (std::nothrow) CalcService();
  return *inst ? SUCCESS : FAIL;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) {
  if (!inst) return FAIL;
  delete inst;
  return SUCCESS;
}
