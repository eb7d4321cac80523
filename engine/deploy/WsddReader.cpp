// Descriptor reader: element events to services, handlers and flows.
#include "engine/deploy/WsddReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "engine/deploy/WsddKeywords.h"
#include "engine/deploy/XmlText.h"

using xercesc::Attributes;

namespace {

// Turns a deployment descriptor into services, handlers and flows through SAX2 callbacks. The two
// Read functions prepare an input source and pass it to ParseDescriptor, which runs one reader per
// parse. Start tags move level_ and flow_ and fill the open service or handler from attributes;
// end tags hand the finished entry to the deployment or to the service that owns it. While a flow
// is open, it takes precedence over the level in both callbacks. Problems are collected only when
// the caller supplies a list, and a missing library or service name does not stop the read.
int KeywordOf(const XMLCh* name) { return FindWsddKeyword(XmlText(name)); }

// Value of the attribute with that local name, "" when absent.
std::string Attribute(const Attributes& attrs, WsddKeyword name) {
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
    if (KeywordOf(attrs.getLocalName(i)) == name) return XmlText(attrs.getValue(i));
  return std::string();
}

// Every piece before a separator counts, the piece after the last one only
// when it is not empty; a '*' anywhere means no names at all.
template <typename Add>
void SplitList(const std::string& value, char separator, Add add) {
  // With a blank as separator, "add sub" gives add and sub, "add  sub" also gives an empty name
  // between them, and a trailing separator adds nothing.
  if (value.find('*') != std::string::npos) return;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = value.find(separator, start);
    if (end == std::string::npos) break;
    add(value.substr(start, end - start));
    start = end + 1;
  }
  if (start < value.size()) add(value.substr(start));
}

void InitializeParserOnce() {
  // Must run before other Xerces calls, transcoding the path included; call_once makes concurrent
  // first loads wait for one initialization.
  static std::once_flag once;
  std::call_once(once, [] { xercesc::XMLPlatformUtils::Initialize(); });
}

}  // namespace

WsddReader::WsddReader(DeploymentSnapshot* deployment, const std::string& descriptorFolder)
    : deployment_(deployment),
      descriptorFolder_(descriptorFolder),
      level_(Top),
      flow_(NoFlow),
      flowHandlerLevel_(NoFlowHandler),
      transport_(TRANSPORT_HTTP),
      sawFatalError_(false) {}

WsddReader::~WsddReader() = default;

void WsddReader::characters(const XMLCh* const, const XMLSize_t) {}

void WsddReader::warning(const xercesc::SAXParseException&) {}

void WsddReader::error(const xercesc::SAXParseException&) {}

// Records just the first fatal error, for example at server.wsdd:12:5, and sets a flag instead of
// throwing; ParseDescriptor turns the flag into FAIL.
void WsddReader::fatalError(const xercesc::SAXParseException& exc) {
  if (!sawFatalError_ && problems_) {
    problems_->emplace_back(source_ + ":" + std::to_string(exc.getLineNumber()) + ":" +
                                std::to_string(exc.getColumnNumber()),
                            "not well-formed XML (" + XmlText(exc.getMessage()) + "), so nothing of it is deployed");
  }
  sawFatalError_ = true;
}

void WsddReader::TellProblems(const std::string& source, DescriptorProblems* problems) {
  source_ = source;
  problems_ = problems;
}

void WsddReader::setDocumentLocator(const xercesc::Locator* const locator) { locator_ = locator; }

std::string WsddReader::Where() const {
  return source_ + ":" + std::to_string(locator_ ? locator_->getLineNumber() : 0);
}

void WsddReader::Problem(const std::string& reason) {
  if (problems_) problems_->emplace_back(Where(), reason);
}

void WsddReader::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                              const Attributes& attrs) {
  int keyword = KeywordOf(localname);
  // level_ stays put inside a flow, so a handler's end tag can still tell whether the flow is
  // global, a service's or a transport's.
  if (flow_ != NoFlow) {
    StartInFlow(keyword, attrs);
    return;
  }
  switch (level_) {
    case Top:
      if (keyword == WK_DEPLOYMENT || keyword == WK_UNDEPLOYMENT) {
        level_ = InDeployment;
      } else if (!sawRoot_) {
        // sawRoot_ limits this to the first element: with foo as root and bar inside it, only foo
        // is reported.
        Problem("the root element is <" + XmlText(localname) +
                ">, not <deployment>: nothing in it is deployed");
      }
      sawRoot_ = true;
      break;
    case InDeployment:
      if (keyword == WK_GLOBALCONFIGURATION) {
        level_ = InGlobalConfiguration;
      } else if (keyword == WK_SERVICE) {
        currentService_.reset(new ServiceEntry);
        // Reset for each service, along with the start position, because a missing name or
        // className is known only at the end tag.
        sawClassName_ = false;
        serviceWhere_ = Where();
        level_ = InService;
        ServiceAttributes(attrs);
      } else if (keyword == WK_HANDLER) {
        currentHandler_.reset(new HandlerEntry);
        level_ = InHandler;
        HandlerAttributes(attrs);
      } else if (keyword == WK_TRANSPORT) {
        level_ = InTransport;
        TransportAttributes(attrs);
      }
      break;
    case InGlobalConfiguration:
    case InService:
    case InTransport:
      if (keyword == WK_REQUESTFLOW)
        flow_ = RequestFlow;
      else if (keyword == WK_RESPONSEFLOW)
        flow_ = ResponseFlow;
      else if (keyword == WK_PARAMETER && level_ == InService)
        ServiceParameter(attrs);
      // Global configuration parameters are accepted and not stored.
      break;
    case InHandler:
      if (keyword == WK_PARAMETER) HandlerParameter(attrs);
      break;
  }
}

void WsddReader::StartInFlow(int keyword, const Attributes& attrs) {
  if (keyword == WK_PARAMETER) {
    // Parameters placed directly in a flow, outside a handler, are dropped.
    if (flowHandlerLevel_ == InFlowHandler && currentHandler_) HandlerParameter(attrs);
  } else if (keyword == WK_HANDLER) {
    flowHandlerLevel_ = InFlowHandler;
    currentHandler_.reset(new HandlerEntry);
    HandlerAttributes(attrs);
  }
}

void WsddReader::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  int keyword = KeywordOf(localname);
  if (flow_ != NoFlow) {
    EndInFlow(keyword);
    return;
  }
  // Parameters open no level, so their end tag must not close one; without this, the first
  // parameter in globalConfiguration would leave that level.
  if (keyword == WK_PARAMETER) return;
  switch (level_) {
    case InDeployment:
      level_ = Top;
      break;
    case InGlobalConfiguration:
      level_ = InDeployment;
      break;
    case InService:
      if (keyword == WK_SERVICE) {
        // At most one of these two is reported per service: a missing name hides a missing
        // className. Either way the service is still added below.
        if (problems_ && currentService_->GetName().empty())
          problems_->emplace_back(serviceWhere_, "a service without a name attribute");
        else if (problems_ && !sawClassName_)
          problems_->emplace_back(serviceWhere_, "service '" + currentService_->GetName() +
                                                     "' names no library (className parameter): its calls fail");
        // release() gives up the reader's ownership, so the next service's reset does not delete
        // an entry the deployment now uses.
        ServiceEntry* service = currentService_.release();
        deployment_->Adopt(service);
        deployment_->AddService(service);
        level_ = InDeployment;
      }
      break;
    case InHandler:
      // A handler declared outside any flow is read but not kept.
      currentHandler_.reset();
      level_ = InDeployment;
      break;
    case InTransport:
      // The transport choice ends with its element, so global flows that follow register under
      // HTTP again.
      transport_ = TRANSPORT_HTTP;
      level_ = InDeployment;
      break;
    case Top:
      break;
  }
}

void WsddReader::EndInFlow(int keyword) {
  if (keyword == WK_REQUESTFLOW || keyword == WK_RESPONSEFLOW) {
    flow_ = NoFlow;
    return;
  }
  if (keyword != WK_HANDLER) return;
  flowHandlerLevel_ = NoFlowHandler;
  if (!currentHandler_) return;
  bool request = flow_ == RequestFlow;
  switch (level_) {
    case InGlobalConfiguration: {
      HandlerEntry* handler = currentHandler_.release();
      deployment_->Adopt(handler);
      // The first argument tells global flows (true) from transport flows (false, below).
      deployment_->AddHandler(true, request, handler, transport_);
      break;
    }
    case InService:
      // The service owns the handlers of its flows.
      currentService_->AddHandler(request, currentHandler_.release());
      break;
    case InTransport: {
      HandlerEntry* handler = currentHandler_.release();
      deployment_->Adopt(handler);
      deployment_->AddHandler(false, request, handler, transport_);
      break;
    }
    default:
      // Flows open only in the three levels above, so this merely frees the handler should that
      // change.
      currentHandler_.reset();
      break;
  }
}

void WsddReader::ServiceAttributes(const Attributes& attrs) {
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    int name = KeywordOf(attrs.getLocalName(i));
    if (name == WK_NAME)
      currentService_->SetName(XmlText(attrs.getValue(i)));
    else if (name == WK_PROVIDER)
      currentService_->SetProvider(XmlText(attrs.getValue(i)));
    else if (name == WK_DESCRIPTION)
      currentService_->SetDescription(XmlText(attrs.getValue(i)));
  }
}

void WsddReader::HandlerAttributes(const Attributes& attrs) {
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    int name = KeywordOf(attrs.getLocalName(i));
    // A handler names its library in the type attribute, while a service uses a className
    // parameter.
    if (name == WK_TYPE)
      AssignLibrary(currentHandler_.get(), XmlText(attrs.getValue(i)));
    else if (name == WK_DESCRIPTION)
      currentHandler_->SetDescription(XmlText(attrs.getValue(i)));
  }
}

void WsddReader::TransportAttributes(const Attributes& attrs) {
  std::string name = Attribute(attrs, WK_NAME);
  // An unknown or missing name keeps the current value, which is HTTP when the element starts.
  if (name == WsddKeywordText(WK_HTTP))
    transport_ = TRANSPORT_HTTP;
  else if (name == WsddKeywordText(WK_SMTP))
    transport_ = TRANSPORT_SMTP;
}

void WsddReader::ServiceParameter(const Attributes& attrs) {
  std::string name = Attribute(attrs, WK_NAME);
  std::string value = Attribute(attrs, WK_VALUE);
  ServiceEntry* service = currentService_.get();
  // The switch looks up the value of the name attribute, not a tag: name "scope" with value
  // "session" sets scope code 2.
  switch (FindWsddKeyword(name)) {
    case WK_ALLOWEDMETHODS:
      if (value.find('*') != std::string::npos)
        Problem("service '" + service->GetName() + "': allowedMethods \"" + value +
                "\" allows no method ('*' is not a wildcard)");
      SplitList(value, ' ', [service](const std::string& m) { service->AddAllowedMethod(m); });
      break;
    case WK_CLASSNAME:
      // Set even for an empty value: AssignLibrary reports that case, so the end tag does not
      // report it again.
      sawClassName_ = true;
      AssignLibrary(service, value);
      break;
    case WK_SCOPE:
      service->SetScope(value);
      break;
    case WK_ALLOWEDROLES:
      SplitList(value, ',', [service](const std::string& r) { service->AddAllowedRole(r); });
      break;
    default:
      // Takes unknown names as well as keywords that have no case here.
      service->AddParameter(name, value);
      break;
  }
}

void WsddReader::HandlerParameter(const Attributes& attrs) {
  std::string name = Attribute(attrs, WK_NAME);
  std::string value = Attribute(attrs, WK_VALUE);
  if (name == WsddKeywordText(WK_SCOPE))
    currentHandler_->SetScope(value);
  else
    currentHandler_->AddParameter(name, value);
}

void WsddReader::AssignLibrary(HandlerEntry* entry, const std::string& path) {
  // The file check serves reporting only: a missing library is still recorded and given an id, so
  // the load goes on. Without a problem list no stat call is made.
  if (problems_) {
    std::string resolved = ResolveLibraryPath(descriptorFolder_, path);
    struct stat info;
    if (path.empty())
      Problem("an empty library path");
    else if (stat(resolved.c_str(), &info) != 0)
      Problem("library " + resolved + ": " + std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
      Problem("library " + resolved + ": not a regular file");
  }
  entry->SetLibraryPath(path);
  // Id 0 means no library is named. Other ids are requested by resolved path, so in folder
  // /etc/vela both "lib/a.so" and "/etc/vela/lib/a.so" ask for the same one.
  entry->SetLibraryId(path.empty() ? 0 : deployment_->LibraryIdFor(ResolveLibraryPath(descriptorFolder_, path)));
}

namespace {

// Runs a fresh SAX2 parser with a WsddReader over `source`.
int ParseDescriptor(xercesc::InputSource* source, const std::string& folder,
                    DeploymentSnapshot* deployment, const std::string& name = std::string(),
                    DescriptorProblems* problems = nullptr) {
  // The reader and the limits are declared before the parser, which keeps pointers to both, so
  // they outlive it.
  WsddReader reader(deployment, folder);
  reader.TellProblems(name, problems);
  // Entity expansion is bounded, so a hostile document cannot make a load
  // take unbounded time or memory.
  xercesc::SecurityManager limits;
  limits.setEntityExpansionLimit(1000);
  try {
    std::unique_ptr<xercesc::SAX2XMLReader> parser(xercesc::XMLReaderFactory::createXMLReader());
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    // The callbacks work on local names, which the parser supplies only with namespace processing
    // on.
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    // This and the next setting keep the parser from loading external DTDs and entities, so
    // parsing depends on the descriptor alone.
    parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &limits);
    parser->setContentHandler(&reader);
    parser->setErrorHandler(&reader);
    parser->parse(*source);
  } catch (...) {
    // A fatal error has already added its own entry, so this covers exceptions that came without
    // one.
    if (problems && !reader.SawFatalError()) problems->emplace_back(name, "the XML parser failed");
    return FAIL;
  }
  // parse() can return normally after a fatal error, because the handler does not throw, so the
  // flag decides.
  return reader.SawFatalError() ? FAIL : SUCCESS;
}

}  // namespace

std::string DescriptorFolder(const std::string& path) {
  // "server.wsdd" gives ".", "/server.wsdd" gives "/", and "/etc/vela/server.wsdd" gives
  // "/etc/vela".
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ResolveLibraryPath(const std::string& folder, const std::string& path) {
  // An empty path stays empty rather than turning into the folder. The root folder is joined
  // separately to avoid a double slash: "/" with "lib/a.so" gives "/lib/a.so".
  if (path.empty() || path[0] == '/') return path;
  return folder == "/" ? "/" + path : folder + "/" + path;
}

int ReadDeploymentDescriptor(const std::string& path, DeploymentSnapshot* deployment,
                             DescriptorProblems* problems) {
  // Only a readable regular file is handed to the parser (it leaks on
  // directories).
  struct stat info;
  const std::string shown = path.empty() ? std::string("WSDDFILEPATH") : path;
  // access() runs only after stat() succeeded, so the error text comes from whichever call failed.
  if (stat(path.c_str(), &info) != 0 || access(path.c_str(), R_OK) != 0) {
    if (problems) problems->emplace_back(shown, std::string("cannot read the descriptor: ") + std::strerror(errno));
    return FAIL;
  }
  if (!S_ISREG(info.st_mode)) {
    if (problems) problems->emplace_back(shown, "the descriptor is not a regular file");
    return FAIL;
  }
  InitializeParserOnce();
  std::unique_ptr<xercesc::InputSource> source;
  XMLCh* systemId = nullptr;
  try {
    systemId = xercesc::XMLString::transcode(path.c_str());
    source.reset(new xercesc::LocalFileInputSource(systemId));
  } catch (...) {
    source.reset();
  }
  // Runs after success and failure alike; the input source holds its own copy of the id.
  xercesc::XMLString::release(&systemId);
  if (!source) return FAIL;
  return ParseDescriptor(source.get(), DescriptorFolder(path), deployment, path, problems);
}

int ReadDeploymentDescriptorText(const char* data, size_t size, const std::string& folder,
                                 DeploymentSnapshot* deployment) {
  InitializeParserOnce();
  // The parser reads the caller's bytes in place, so data must stay valid until this returns. No
  // problem list goes along, so library files are not checked.
  xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(data), size, "descriptor");
  return ParseDescriptor(&source, folder, deployment);
}
