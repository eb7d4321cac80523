// A handler that leaves the message alone; it exists to show and exercise
// how handlers are deployed, pooled, chained and given their options.
#ifndef VELA_HOOKS_SAMPLEHANDLER_H
#define VELA_HOOKS_SAMPLEHANDLER_H

#include <vela/common/PlainHandler.h>

class SampleHandler : public PlainHandler {
 public:
  SampleHandler() = default;
  ~SampleHandler() override = default;

  int Invoke(IMessageData* message) override;
  void OnFault(IMessageData* message) override;
  int GetType() override { return PLAIN_HANDLER; }
  int Init() override { return SUCCESS; }
  int Fini() override { return SUCCESS; }
  const VelaString& GetOption(const VelaString& name) override;
  void SetOptionList(const HandlerOptionList* options) override { options_ = options; }

 private:
  const HandlerOptionList* options_ = nullptr;  // owned by the deployment
  VelaString empty_;
};

#endif
