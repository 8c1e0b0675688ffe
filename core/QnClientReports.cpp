// The report operations of QnClientAPI (crash report, feedback, id table, statistics). They are part
// of the class's table, so they exist from the start; until their requests are implemented each one
// reports a failed exchange and sends nothing.
#include <lumora/QnClientAPI.h>

ClientAPI_ErrorCode QnClientAPI::getFlashIds(std::map<std::wstring, std::wstring>&) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendFeedback(std::wstring, std::wstring) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendErrorReport(_ReportErrData&) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendInstRpt(tagInstRptData*) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendStatisticRpt(tagStatisticRptData*) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::sendUserEnvInfo(const _UserEnvInfo&) {
    return ClientAPI_Error_Http;
}

ClientAPI_ErrorCode QnClientAPI::reportBlockUser(const tagBaseRptData&) {
    return ClientAPI_Error_Http;
}
