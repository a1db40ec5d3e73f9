#pragma once
// The report job: one run of the generator at a time, on the report thread
// or inline for the command line, with its progress for status queries and
// a continue flag that a cancel clears.
#include "app/reports/CReportGenerator.h"
#include "app/reports/ReportArchive.h"
#include "app/reports/ReportGenerator.h"
#include "common/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace VWDRPL_PRIVATE {

class SDReportHelper : public KDXStateReporter {
public:
    SDReportHelper() = default;
    // Cancels and joins a job still running.
    ~SDReportHelper() override;

    bool ReportState(int controllerNotices, int controllerDevicesProcessed, int controllerDevicesTotal,
                     const std::string& currentTopLevelDevice, int devicesProcessed, int devicesTotal,
                     const std::string& currentDevice) override;

    // Starts a job unless one runs (false then, nothing started). With a
    // notification the job runs on the report thread and the notification
    // is called there once the job has ended; without one the job runs to
    // its end inside the call.
    bool StartReport(const std::string& ids, bool singleDevice, bool ssdReport, bool zip,
                     VWDRPL::CompletionNotification notification);
    void Cancel() { keepRunning_ = false; }
    VWDRPL::ReportStatus GetStatus();
    bool Busy() const { return busy_; }
    // Empty while a job runs.
    std::string GetReportText(int format);
    // Cancels a running job and waits for its thread.
    void Shutdown();
    // Tests: the flags as at load, once no job runs.
    void ResetForTests();

    CReportGenerator& Generator() { return generator_; }
    // The last completed zipped run's archive; nothing after a cancelled or
    // unzipped run, and nothing while a job runs.
    void WriteArchive(Common::OutputStream& stream);

private:
    struct Job {
        std::string ids;
        bool singleDevice = false;
        bool ssdReport = false;
        bool zip = false;
        VWDRPL::CompletionNotification notification;
    };
    class JobThread;

    void RunReportJob(const Job& job);
    void JoinFinishedThread();

    CReportGenerator generator_;
    // Held while the archive is dropped, built or written, so that a job
    // started meanwhile never drops it under a writer.
    std::mutex archiveMutex_;
    ReportArchive archive_;
    std::mutex progressMutex_;
    int controllerNotices_ = 0;
    std::string currentDevice_;
    std::string currentTopLevelDevice_;
    int controllerDevicesProcessed_ = 0;
    int controllerDevicesTotal_ = 0;
    int devicesProcessed_ = 0;
    int devicesTotal_ = 0;
    std::atomic<bool> busy_{false};
    std::atomic<bool> formatting_{false};
    std::atomic<bool> keepRunning_{true};
    // The thread of the last asynchronous job and its body; a new start or
    // the shutdown joins it.
    std::mutex threadMutex_;
    Common::Synchronization::ThreadHolder thread_;
    std::unique_ptr<JobThread> threadBody_;
};

SDReportHelper& ReportHolder();
// Whether a report job runs; the selection, the error report and the
// renderings refuse meanwhile, since the job reads the tree and its
// report unlocked.
bool ReportJobBusy();
// Tests: any job ended and the holder's flags as at load.
void ResetReportJobForTests();

} // namespace VWDRPL_PRIVATE
