#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteListenerManager.h"

#include <exception>
#include <utility>

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/ForRemoteListenerOnGameExit.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/IRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteAccess.h"
#include "ClassifiedConsole/Runtime/CDebug/SplitText.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"
#include "platform/net/HttpListenerContext.h"
#include "platform/net/LocalAddress.h"
#include "platform/net/NetworkException.h"

namespace {

std::unique_ptr<RemoteListenerManager>& StoredInstance() {
    static std::unique_ptr<RemoteListenerManager> instance;
    return instance;
}

// The manager belongs to the boot (its exit object and listeners die with it): the next boot probes and
// listens afresh.
void ForgetAtShutdown() {
    StoredInstance().reset();
}

net::HttpListenerResponse Plain(int status, std::string body) {
    net::HttpListenerResponse response;
    response.status = status;
    response.contentType = RemoteListenerManager::ContentType;
    response.body = std::move(body);
    return response;
}

// A request that cannot be served outside a command: one warning, and the answer is empty.
void WarnNotServed(const std::string& reason) {
    engine::EngineLog::LogWarning("[HttpRemoteConnector] Request not served: " + reason);
}

}  // namespace

RemoteListenerManager& RemoteListenerManager::Instance() {
    auto& stored = StoredInstance();
    if (stored) return *stored;
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback(&ForgetAtShutdown);
        return true;
    }();
    static_cast<void>(hooked);
    auto manager =
        std::unique_ptr<RemoteListenerManager>(new RemoteListenerManager("http://" + GetLocalIPAddress()));
    engine::SceneObject* exitObject = engine::SceneObject::Create("ForRemoteListenerOnGameExit");
    auto* component = exitObject->AddComponent<ForRemoteListenerOnGameExit>();
    RemoteListenerManager* raw = manager.get();
    component->OnDestroyEvt = [raw] { raw->OnDestroy(); };
    engine::Object::KeepAcrossSceneLoads(exitObject);
    manager->_exitObject = exitObject;
    stored = std::move(manager);
    return *stored;
}

RemoteListenerManager::RemoteListenerManager(std::string myIp) : _myIp(std::move(myIp)) {}

RemoteListenerManager::~RemoteListenerManager() {
    OnDestroy();
}

std::string RemoteListenerManager::GetLocalIPAddress() {
    return net::ProbeLocalIPv4(CDebugSettings::Instance()->remoteProbeAddress);
}

bool RemoteListenerManager::IsListened(int32_t port) const {
    return listenerDic.contains(port);
}

std::string RemoteListenerManager::StartListener(std::shared_ptr<IRemoteListener> remoteListener) {
    const int32_t port = remoteListener->port();
    if (IsListened(port)) {
        throw engine::InvalidOperationException("[HttpRemoteConnector] " + std::to_string(port) +
                                                " is Listening already");
    }
    const std::string prefix = _myIp + ":" + std::to_string(port) + "/";
    engine::EngineLog::Log("[" + remoteListener->identity() + "] Listen URL " + prefix);
    std::shared_ptr<net::HttpListener> listener;
    try {
        // Port 0 would bind a free port that the prefix does not name, so no viewer could find it.
        if (port == 0) throw net::NetworkException("[HttpRemoteConnector] port 0 is not a port to listen on");
        listener = std::make_shared<net::HttpListener>(prefix);
        listener->Start();
    } catch (const std::exception& e) {
        engine::EngineLog::LogException(e);
        return {};
    }
    if (CDebugSettings::Instance()->remoteAccessKey.empty()) {
        engine::EngineLog::LogWarning(
            "[HttpRemoteConnector] No remote access key is set (CDebugSettings \"_remoteAccessKey\"): only "
            "the handshake is answered, every other request is refused");
    }
    listenerDic.emplace(port, listener);
    Loop(std::move(listener), std::move(remoteListener)).Forget();
    return prefix;
}

tasks::Task<void> RemoteListenerManager::Loop(std::shared_ptr<net::HttpListener> listener,
                                              std::shared_ptr<IRemoteListener> remoteListener) {
    for (;;) {
        net::HttpListenerContext context;
        try {
            context = co_await listener->GetContextAsync();
        } catch (...) {
            // Stopped or closed: the loop ends without a report.
            co_return;
        }
        try {
            context.Respond(Answer(context.request(), *remoteListener));
        } catch (const std::exception& e) {
            engine::EngineLog::LogException(e);
            context.Respond(Plain(200, {}));
        }
    }
}

net::HttpListenerResponse RemoteListenerManager::Answer(const net::HttpListenerRequest& request,
                                                        IRemoteListener& listener) {
    const bool isGet = request.method == "GET";
    if (isGet) {
        const std::vector<std::string> segments = ConvertGetParam(request);
        if (segments.size() == 1 && segments.front().empty()) return Plain(200, listener.identity());
    }
    if (!cdebug_detail::IsRemoteRequestAuthorized(request.headers,
                                                  CDebugSettings::Instance()->remoteAccessKey))
        return Plain(401, {});
    if (isGet) return Plain(200, listener.GetHandler(ConvertGetParam(request)));
    if (request.method != "POST") return Plain(200, {});
    if (request.bodyTooLarge) {
        WarnNotServed("the body is larger than the limit");
        return Plain(200, {});
    }
    try {
        return Plain(200, listener.PostHandler(ConvertPostParam(request)));
    } catch (const std::exception& e) {
        WarnNotServed(e.what());
        return Plain(200, {});
    }
}

std::vector<std::string> RemoteListenerManager::ConvertGetParam(const net::HttpListenerRequest& request) {
    const std::string_view target = std::string_view(request.target).substr(request.target.empty() ? 0 : 1);
    return cdebug_detail::SplitKeepingEmpty(target, '/');
}

const std::string& RemoteListenerManager::ConvertPostParam(const net::HttpListenerRequest& request) {
    return request.body;
}

void RemoteListenerManager::OnDestroy() {
    for (auto& [port, listener] : listenerDic) {
        try {
            listener->Stop();
        } catch (const std::exception& e) {
            engine::EngineLog::LogException(e);
        }
    }
}
