// Test service that answers. Methods:
//   echoString(s)  -> s
//   traceSeen()    -> the property "seen" the request handlers built
//   sameObjects()  -> "same" when the serializer and deserializer it gets are
//                     the ones a handler recorded earlier, else "different"
//   throwNow()     -> throws (a misbehaving service)
// Each answer is <method>Response with one string "return".
#include <cstdio>
#include <stdexcept>
#include <string>

#include <vela/common/IWrapperSoapDeSerializer.h>
#include <vela/common/IWrapperSoapSerializer.h>
#include <vela/common/WrapperClassHandler.h>

#include "tests/engine/libs/InstanceExports.h"

namespace {

std::string Pointer(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

class AnswerService : public WrapperClassHandler {
 public:
  int Invoke(IMessageData* message) override {
    IWrapperSoapDeSerializer* in = nullptr;
    IWrapperSoapSerializer* out = nullptr;
    message->getSoapDeSerializer(&in);
    message->getSoapSerializer(&out);
    if (in == nullptr || out == nullptr) return FAIL;
    const VelaChar* method = in->GetMethodName();
    if (method == nullptr) return FAIL;
    std::string name = method;
    std::string answer;
    if (name == "echoString") {
      const VelaChar* value = in->GetString();
      answer = value ? value : "";
    } else if (name == "traceSeen") {
      answer = message->getProperty("seen");
    } else if (name == "throwNow") {
      throw std::runtime_error("service failure by exception");
    } else if (name == "sameObjects") {
      bool same = message->getProperty("serializerSeen") == Pointer(out) &&
                  message->getProperty("deserializerSeen") == Pointer(in);
      answer = same ? "same" : "different";
    } else {
      return FAIL;
    }
    out->createSoapMethod((name + "Response").c_str(), out->getNewNamespacePrefix(), "http://vela.example.org/test");
    out->AddOutputParam("return", answer, XSD_STRING);
    return SUCCESS;
  }
  void OnFault(IMessageData*) override {}
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
};

}  // namespace

extern "C" VELA_EXPORT int GetClassInstance(BasicHandler** inst) { return NewInstance<AnswerService>(inst); }

extern "C" VELA_EXPORT int DestroyInstance(BasicHandler* inst) { return DeleteInstance(inst); }
