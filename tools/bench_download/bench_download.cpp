// Download benchmark: a build of 200 MiB from the local web service (tools/webservice) to disk with
// QnClientAPI::downBuild.
//
// Input (environment; scripts/bench provides it):
//   LUMORA_BENCH_SERVICE_PORT  port of the running local service on 127.0.0.1 (required)
// Figures, one "name: value" line each:
//   download_mbps_streamed     MB/s (10^6 bytes) of downBuild with progress
//   download_peak_mb_streamed  peak working set the streamed download added, MiB
//   download_mbps_memory       MB/s of the whole-in-memory overload
//   download_peak_mb_memory    the same for the whole-in-memory overload (measured in a child run of
//                              this program, so each figure starts from a fresh process)
//
// With --round the program makes one streamed download after the warm-up and prints only
// "download_round_bps: <bytes per second>": scripts/bench alternates such rounds with Linux curl
// fetching the same file and prints download_vs_curl, the median of the rounds' ratios.
#include <lumora/QnClientAPI.h>

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long long kBuildSize = 200ull * 1024 * 1024;

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[256] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, 256);
    return length > 0 && length < 256 ? std::wstring(buffer, length) : std::wstring();
}

double PeakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

double WorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

std::wstring TargetFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

int IgnoreProgress(void*, double, double, double, double) {
    return 0;
}

struct Run {
    int result = -1;
    double seconds = 0;
    double addedPeakMiB = 0;
};

// One download of the build; progress selects the overload.
Run Download(const std::wstring& url, const std::wstring& target, bool progress) {
    QnClientAPI* client = QnClientAPI::getInstance();
    const double baseline = WorkingSetMiB();
    const auto start = std::chrono::steady_clock::now();
    Run run;
    run.result = progress ? client->downBuild(url, target, IgnoreProgress, nullptr) : client->downBuild(url, target);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.addedPeakMiB = PeakWorkingSetMiB() - baseline;
    DeleteFileW(target.c_str());
    return run;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring port = Environment(L"LUMORA_BENCH_SERVICE_PORT");
    if (port.empty()) {
        fprintf(stderr, "bench_download: LUMORA_BENCH_SERVICE_PORT is not set (start tools/webservice first)\n");
        return 0;
    }
    const std::wstring url = L"http://127.0.0.1:" + port + L"/download/bench.bin?size=" + std::to_wstring(kBuildSize);

    // Child run: the whole-in-memory overload in a fresh process.
    if (argc == 2 && std::wstring(argv[1]) == L"--memory") {
        const Run run = Download(url, TargetFile(L"bench_download_memory.bin"), false);
        if (run.result != 0) {
            fprintf(stderr, "bench_download: in-memory download failed with %d\n", run.result);
            return 1;
        }
        printf("download_mbps_memory: %.0f\n", static_cast<double>(kBuildSize) / run.seconds / 1e6);
        printf("download_peak_mb_memory: %.1f\n", run.addedPeakMiB);
        fflush(stdout);
        return 0;
    }

    // A short download first, so that the measured one does not pay for the start of the Wine session
    // (its helper processes are still settling when the first program runs) or for the first
    // connection's set-up.
    Download(L"http://127.0.0.1:" + port + L"/download/warmup.bin?size=16777216", TargetFile(L"bench_warmup.bin"),
             true);
    const Run streamed = Download(url, TargetFile(L"bench_download_streamed.bin"), true);
    if (streamed.result != 0) {
        fprintf(stderr, "bench_download: streamed download failed with %d\n", streamed.result);
        return 1;
    }
    const double bytesPerSecond = static_cast<double>(kBuildSize) / streamed.seconds;
    if (argc == 2 && std::wstring(argv[1]) == L"--round") {
        printf("download_round_bps: %.0f\n", bytesPerSecond);
        fflush(stdout);
        return 0;
    }
    printf("download_mbps_streamed: %.0f\n", bytesPerSecond / 1e6);
    printf("download_peak_mb_streamed: %.1f\n", streamed.addedPeakMiB);
    fflush(stdout);

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --memory";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "bench_download: cannot start the in-memory run\n");
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
