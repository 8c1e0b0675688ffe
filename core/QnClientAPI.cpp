#include <lumora/QnClientAPI.h>

#include "CurlCpp.h"
#include "Locker.h"

std::atomic<QnClientAPI*> QnClientAPI::instance{nullptr};
Locker QnClientAPI::singletonLocker;

QnClientAPI* QnClientAPI::getInstance() {
    return GetOrCreateSingleton(instance, singletonLocker, [] { return new QnClientAPI(); });
}

QnClientAPI::QnClientAPI() {
    curl_global_init(CURL_GLOBAL_ALL);
}

// libcurl counts its initialisations, so every object holds one and gives it back when destroyed.
QnClientAPI::QnClientAPI(const QnClientAPI&) {
    curl_global_init(CURL_GLOBAL_ALL);
}

QnClientAPI& QnClientAPI::operator=(const QnClientAPI&) {
    return *this;
}

QnClientAPI::~QnClientAPI() {
    curl_global_cleanup();
}

ClientAPI_ErrorCode QnClientAPI::doGet(std::string url, std::string& reply) {
    lumora::curlcpp transfer(url, lumora::TransferKind::Report);
    return transfer.get(reply) ? ClientAPI_Success : ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::doPost(std::string url, std::string body, std::string& reply) {
    lumora::curlcpp transfer(url, lumora::TransferKind::Report);
    return transfer.post(body, reply) ? ClientAPI_Success : ClientAPI_Error_Http;
}
