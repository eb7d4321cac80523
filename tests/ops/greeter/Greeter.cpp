// A service written outside the engine's tree: greet(name) answers
// "Hello, <name>" as greetReturn.
#include <new>
#include <string>

#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

namespace {

// Answers a greet call by reading one string and writing a greetResponse that holds the greeting.
// Invoke returns FAIL before it writes anything if a serializer is absent, the method is another
// one or the name is null. GetClassInstance passes ownership of the handler to the caller, who
// returns it through DestroyInstance.
class Greeter : public WrapperClassHandler {
 public:
  int Invoke(IMessageData* message) override {
    IWrapperSoapDeSerializer* in = nullptr;
    IWrapperSoapSerializer* out = nullptr;
    message->getSoapDeSerializer(&in);
    message->getSoapSerializer(&out);
    if (!in || !out || !in->GetMethodName() || std::string(in->GetMethodName()) != "greet") return FAIL;
    const VelaChar* name = in->GetString();
    if (!name) return FAIL;
    out->createSoapMethod("greetResponse", out->getNewNamespacePrefix(), "urn:greeter");
    out->AddOutputParam("greetReturn", std::string("Hello, ") + name, XSD_STRING);
    return SUCCESS;
  }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
};

}  // namespace

// The nothrow form turns a failed allocation into null and FAIL, so no exception leaves this C
// function.
extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** instance) {
  *instance = new (std::nothrow) Greeter();
  return *instance ? SUCCESS : FAIL;
}

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* instance) {
  if (!instance) return FAIL;
  delete instance;
  return SUCCESS;
}
