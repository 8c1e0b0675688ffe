// The report operations of QnClientAPI: the crash report with its dump, user feedback, the domain id
// table, and the install, usage, environment and block-user reports. The caller fills each record,
// identification included; these operations compute no values of their own.
#include <lumora/QnClientAPI.h>
#include <lumora/ztexception.h>

#include "CoreInternal.h"
#include "CurlCpp.h"
#include "JsonReply.h"
#include "ReportEncoding.h"
#include "UrlBuilder.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <stdexcept>

namespace lumora {

namespace {

// Texts of the request bodies and header values go out in the calling thread's ANSI code page.
std::string Wire(const std::wstring& text) {
    return WideToAnsi(text, CP_THREAD_ACP);
}

std::wstring FromWire(const std::string& text) {
    return AnsiToWide(text, CP_THREAD_ACP);
}

// The whole dump file. Throws ztexception when it cannot be opened (missing, locked by the process that
// is still writing it, a folder) or read to its end, and when it does not fit into memory.
std::string ReadDumpFile(const std::wstring& path) {
    FILE* opened = nullptr;
    if (_wfopen_s(&opened, path.c_str(), L"rb") != 0 || !opened) throw ztexception();
    const win32::unique_stdio_file file(opened);
    if (_fseeki64(file.get(), 0, SEEK_END) != 0) throw ztexception();
    const long long size = _ftelli64(file.get());
    if (size < 0 || _fseeki64(file.get(), 0, SEEK_SET) != 0) throw ztexception();
    std::string bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        throw ztexception();
    }
    if (size > 0 && fread(&bytes[0], 1, bytes.size(), file.get()) != bytes.size()) throw ztexception();
    return bytes;
}

// A "ret" member as the JSON library converts it to an integer: numbers within the int range and
// booleans convert, null reads as 0. False for texts, arrays, objects and numbers beyond the range.
bool RetValue(const Json::Value& ret, int& value) {
    if (!ret.isConvertibleTo(Json::intValue)) return false;
    value = ret.asInt();
    return true;
}

// The six identification fields of a statistics report, as query fields.
void AddIdentification(UrlBuilder& url, const tagBaseRptData& report) {
    url.add(L"mid", report.mid);
    url.add(L"aut", report.aut);
    url.add(L"cid", report.cid);
    url.add(L"ver", report.ver);
    url.add(L"pmid", report.pmid);
    url.add(L"mcn", report.mcn);
}

// One member of an element of the id table: a non-empty JSON string, else false.
bool IdTableText(const Json::Value& element, const char* name, std::wstring& out) {
    if (!element.isObject()) return false;
    const Json::Value& member = element[name];
    if (!member.isString()) return false;
    out = FromWire(member.asString());
    return !out.empty();
}

}  // namespace

}  // namespace lumora

ClientAPI_ErrorCode QnClientAPI::getFlashIds(std::map<std::wstring, std::wstring>& ids) {
    std::string reply;
    lumora::curlcpp transfer(lumora::RestApiBase() + "get_flash_ids.php", lumora::TransferKind::Report);
    if (!transfer.post(std::string(), reply)) return ClientAPI_Error_Http;

    Json::Value parsed;
    if (!lumora::ParseJsonReply(reply, parsed)) return ClientAPI_Error_Json;
    const Json::Value& root = parsed;  // member lookup without adding members
    if (!root.isObject() && !root.isNull()) return ClientAPI_Error_Json;
    int ret = 0;
    if (!lumora::RetValue(root["ret"], ret)) return ClientAPI_Error_Json;
    if (ret != 0) return static_cast<ClientAPI_ErrorCode>(ret);

    const Json::Value& value = root["value"];
    const Json::ArrayIndex count = value.isArray() || value.isObject() ? value.size() : 0;
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        // An object's members have no index: its elements read as missing, like a missing "domain".
        const Json::Value& element = value.isArray() ? value[i] : Json::Value::nullSingleton();
        std::wstring domain, id;
        if (!lumora::IdTableText(element, "domain", domain) || !lumora::IdTableText(element, "id", id))
            return ClientAPI_Error_Json;
        ids[domain] = id;
    }
    return ClientAPI_Success;
}

ClientAPI_ErrorCode QnClientAPI::sendFeedback(std::wstring content, std::wstring contact) {
    Json::Value body(Json::objectValue);
    body["content"] = lumora::Wire(content);
    body["contract"] = lumora::Wire(contact);
    std::string reply;
    lumora::curlcpp transfer(lumora::RestApiBase() + "send_feedback.php", lumora::TransferKind::Report);
    return transfer.post(lumora::WriteJsonText(body, true), reply) ? ClientAPI_Success : ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendErrorReport(_ReportErrData& report) {
    // The dump first: when it cannot be read, the exception leaves before any transfer is prepared.
    const std::string dump = lumora::ReadDumpFile(report.dumpFile);
    lumora::curlcpp transfer(lumora::RestApiBase() + "send_report_error.php", lumora::TransferKind::Report);
    // The service reads each value after a second ": " behind the header name ("uid: : 123").
    const std::pair<const char*, const std::wstring*> fields[] = {
        {"uid: ", &report.uid},
        {"content: ", &report.content},
        {"contract: ", &report.contract},
        {"client-version: ", &report.clientVersion},
        {"os-version: ", &report.osVersion},
        {"ie-version: ", &report.ieVersion},
    };
    for (const auto& [name, value] : fields)
        transfer.AddHeader(std::string(name) + ": " + lumora::Wire(lumora::HeaderSafeText(*value)));

    std::string reply;
    if (!transfer.post(dump, reply)) return ClientAPI_Error_Http;

    Json::Value parsed;
    if (!lumora::ParseJsonReply(reply, parsed)) {
        OutputDebugStringA("ClientAPI_Error_Json 1");
        return ClientAPI_Error_Json;
    }
    const Json::Value& root = parsed;  // member lookup without adding members
    if (!root.isObject() && !root.isNull()) {
        OutputDebugStringA("ClientAPI_Error_Json 2");
        return ClientAPI_Error_Json;
    }
    const Json::Value& ret = root["ret"];
    if (ret.isNull()) {
        OutputDebugStringA("ClientAPI_Error_Json 3");
        return ClientAPI_Error_Json;
    }
    int value = 0;
    if (!lumora::RetValue(ret, value)) return ClientAPI_Error_Json;
    return static_cast<ClientAPI_ErrorCode>(value);
}

ClientAPI_ErrorCode QnClientAPI::sendInstRpt(tagInstRptData* report) {
    if (!report) return ClientAPI_Error_Http;  // nothing to send: no exchange took place
    lumora::UrlBuilder url(lumora::StatsApiBase() + "user.php?");
    lumora::AddIdentification(url, *report);
    url.add(L"osver", report->osVersion);
    url.add(L"osbit", report->osBit);
    url.add(L"iever", report->ieVersion);
    url.add(L"dispix", report->displayPixels);
    url.add(L"date", report->date);
    // The kind of event decides which extra field goes with it.
    switch (report->install) {
        case 0:
        case 1:
            url.add(L"stu", report->stu);
            break;
        case 2:
            url.add(L"idate", report->extra);
            break;
        case 3:
        case 5:
            url.add(L"pver", report->extra);
            break;
        default:
            break;
    }
    url.add(L"install", report->install);
    std::string reply;
    return doGet(url.toUrl(), reply);
}

ClientAPI_ErrorCode QnClientAPI::sendStatisticRpt(tagStatisticRptData* report) {
    if (!report) return ClientAPI_Error_Http;  // nothing to send: no exchange took place
    lumora::UrlBuilder url(lumora::StatsApiBase() + "statistics.php?");
    lumora::AddIdentification(url, *report);
    std::string reply;
    return doPost(url.toUrl(), lumora::Wire(report->data), reply);
}

ClientAPI_ErrorCode QnClientAPI::sendUserEnvInfo(const _UserEnvInfo& info) {
    lumora::UrlBuilder url(lumora::StatsApiBase() + "user?");
    lumora::AddIdentification(url, info);
    std::string reply;
    return doPost(url.toUrl(), lumora::ScrambleEnvText(lumora::WriteJsonText(info.env, false)), reply);
}

// Tells the service that the environment check found analysis tools or a virtual machine on this
// machine: the identification fields as the query of a GET; the reply is not read.
ClientAPI_ErrorCode QnClientAPI::reportBlockUser(const tagBaseRptData& report) {
    lumora::UrlBuilder url(lumora::StatsApiBase() + "block_user.php?");
    lumora::AddIdentification(url, report);
    std::string reply;
    return doGet(url.toUrl(), reply);
}
