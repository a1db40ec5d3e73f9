/*
 * Runs the report job and answers for its progress and results. StartReport claims busy_, then
 * calls RunReportJob inline or on a thread of its own; that builds the report tree, packs the
 * archive if asked, lowers busy_ and calls the notification. Meanwhile the generator reports
 * through ReportState, which stores the progress for GetStatus and returns the continue flag that
 * a cancel clears. The flags are atomic, while the progress values, the archive and the thread
 * each have their own mutex. The VWDRPL functions at the end forward to one process-wide holder.
 */
#include "app/reports/ReportJob.h"

#include "app/reports/ReportGlobals.h"
#include "app/startup/ReadCacheControl.h"
#include "app/startup/ReenumeratePredicates.h"
#include "common/Clock.h"

namespace VWDRPL_PRIVATE {

namespace {

// The selection's ids, or, for an empty selection, every top-level
// controller and adapter now below the report root.
std::string JobIds(const std::string& ids)
{
    if (!ids.empty())
        return ids;
    const Core::DevicePtr root = ReportGlobals().reportRoot;
    if (!root)
        return ids;
    VWDCOMMON::ClearReadCache(root);
    // This predicate has no callback, so unlike the refreshes behind the selection calls it enters
    // nothing in devicesById.
    VWDCOMMON::TopLevelReenumeratePredicate predicate(root);
    root->Reenumerate(predicate);
    std::string chosen;
    for (const Core::DevicePtr& child : root->ChildrenSnapshot()) {
        const std::string type = child->GetValueFor("ATTR_NAME_TYPE");
        if (type != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" && type != "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER" &&
            type != "ATTR_VALUE_TYPE_HBA")
            continue;
        // The separator goes before each id but the first, the form JoinedSelection produces as
        // well: two devices A and B give "A,B".
        if (!chosen.empty())
            chosen += ",";
        chosen += child->GetValueFor("ATTR_NAME_UNIQUE_ID");
    }
    return chosen;
}

std::int64_t SecondsSince1970()
{
    const std::uint64_t fileTime = Common::GetClock().GetSystemTimeAsFileTime();
    // The difference is unsigned, so a clock set before 1970 would wrap to a huge number without
    // this check. Fractions are dropped: 2.5 seconds past the epoch gives 2.
    if (fileTime < Common::kUnixEpochAsFileTime)
        return 0;
    return static_cast<std::int64_t>((fileTime - Common::kUnixEpochAsFileTime) / Common::kFileTimePerSecond);
}

// Fixes the ids in selection order when the report is started; the job works from this text. An
// empty selection gives an empty string, which JobIds widens to the controllers and adapters below
// the root.
std::string JoinedSelection()
{
    std::string ids;
    for (const auto& entry : ReportGlobals().selection) {
        if (!ids.empty())
            ids += ",";
        ids += entry.second;
    }
    return ids;
}

} // namespace

// The thread's body. It owns its copy of the job but only refers to the holder, so the holder must
// outlive the thread, and threadBody_ must stay alive until operator() has returned.
class SDReportHelper::JobThread : public Common::Synchronization::Threadable {
public:
    JobThread(SDReportHelper& holder, Job job) : holder_(holder), job_(std::move(job)) {}
    void operator()() override { holder_.RunReportJob(job_); }

private:
    SDReportHelper& holder_;
    Job job_;
};

SDReportHelper::~SDReportHelper()
{
    // The job's thread uses this object's members, so it has to end before they are destroyed.
    Shutdown();
}

bool SDReportHelper::ReportState(int controllerNotices, int controllerDevicesProcessed, int controllerDevicesTotal,
                                 const std::string& currentTopLevelDevice, int devicesProcessed, int devicesTotal,
                                 const std::string& currentDevice)
{
    {
        // One lock for the whole set, so that GetStatus never mixes the device name of one
        // progress report with the counts of another.
        std::lock_guard<std::mutex> lock(progressMutex_);
        controllerNotices_ = controllerNotices;
        controllerDevicesProcessed_ = controllerDevicesProcessed;
        controllerDevicesTotal_ = controllerDevicesTotal;
        currentTopLevelDevice_ = currentTopLevelDevice;
        devicesProcessed_ = devicesProcessed;
        devicesTotal_ = devicesTotal;
        currentDevice_ = currentDevice;
    }
    return keepRunning_;
}

void SDReportHelper::JoinFinishedThread()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    // A thread cannot join itself. This case arises when a notification starts the next report or
    // calls Shutdown.
    if (thread_ && thread_->thread.get_id() == std::this_thread::get_id()) {
        // Called from the job's own notification: the thread is let go and
        // its body, still running, is left alive.
        Common::Synchronization::ReleaseThreadHandle(thread_);
        static_cast<void>(threadBody_.release());
        return;
    }
    // Join first: the thread runs inside the body that the next line destroys.
    Common::Synchronization::JoinThread(thread_);
    threadBody_.reset();
}

bool SDReportHelper::StartReport(const std::string& ids, bool singleDevice, bool ssdReport, bool zip,
                                 VWDRPL::CompletionNotification notification)
{
    // Raised here, in both modes, so that two starts can never both run.
    bool idle = false;
    if (!busy_.compare_exchange_strong(idle, true))
        return false;
    // The previous job's thread has cleared busy; at most its notification
    // is still running.
    JoinFinishedThread();
    // Still true from the previous job. Left so, GetStatus would show the new job as formatting
    // from its start.
    formatting_ = false;
    // A cancel asked for after this point, even before the thread runs,
    // stops this job.
    keepRunning_ = true;
    {
        std::lock_guard<std::mutex> lock(progressMutex_);
        controllerNotices_ = controllerDevicesProcessed_ = controllerDevicesTotal_ = 0;
        devicesProcessed_ = devicesTotal_ = 0;
        currentDevice_.clear();
        currentTopLevelDevice_.clear();
    }
    Job job{ids, singleDevice, ssdReport, zip, std::move(notification)};
    // Tests the job's member, since the parameter has been moved from. An inline run returns true
    // even if it was cancelled; GetStatus tells the difference.
    if (!job.notification) {
        RunReportJob(job);
        return true;
    }
    // Held across creation and start, so that a job which ends at once, and whose notification
    // starts another, waits in JoinFinishedThread until thread_ is set.
    std::lock_guard<std::mutex> lock(threadMutex_);
    threadBody_ = std::make_unique<JobThread>(*this, std::move(job));
    Common::Synchronization::StartThread(thread_, threadBody_.get());
    if (!Common::Synchronization::IsThreadStarted(thread_)) {
        thread_.reset();
        threadBody_.reset();
        // RunReportJob, which normally lowers the flag, never ran. Left raised, it would refuse
        // every later start. The notification is not called.
        busy_ = false;
        return false;
    }
    return true;
}

void SDReportHelper::RunReportJob(const Job& job)
{
    // Resolved here rather than in StartReport, so in an asynchronous run the enumeration for an
    // empty selection happens on the report thread.
    const std::string ids = JobIds(job.ids);
    const std::int64_t timeStamp = SecondsSince1970();
    // The previous run's archive goes first: a cancelled or unzipped run
    // must never leave an archive that is not its own.
    {
        std::lock_guard<std::mutex> lock(archiveMutex_);
        archive_.Clear();
    }
    const bool completed = generator_.BuildReportTree(this, ids, job.singleDevice, job.ssdReport);
    // Set for unzipped and incomplete runs too; it has an effect only until busy_ falls.
    formatting_ = true;
    if (completed && job.zip) {
        std::lock_guard<std::mutex> lock(archiveMutex_);
        // Calls the generator directly, because GetReportText returns an empty string while busy_
        // is set, as it still is here.
        const auto render = [this](int format, Common::OutputStream& stream) { generator_.RenderTo(format, stream); };
        archive_.Build({job.ssdReport, render, ids, static_cast<std::time_t>(timeStamp), ReportGlobals().reportRoot});
    }
    // Must precede the notification, which can then fetch the text, write the archive or start the
    // next report without being refused.
    busy_ = false;
    if (job.notification)
        job.notification();
}

VWDRPL::ReportStatus SDReportHelper::GetStatus()
{
    VWDRPL::ReportStatus status;
    // Done is also the answer before the first job. Outside the processing state the names stay
    // empty and the counts zero.
    if (!busy_) {
        status.state = VWDRPL::kReportDone;
    } else if (formatting_) {
        status.state = VWDRPL::kReportFormatting;
    } else {
        status.state = VWDRPL::kReportProcessing;
        std::lock_guard<std::mutex> lock(progressMutex_);
        status.currentDevice = currentDevice_;
        status.currentTopLevelDevice = currentTopLevelDevice_;
        status.controllersProcessed = static_cast<std::uint64_t>(controllerDevicesProcessed_);
        status.controllersTotal = static_cast<std::uint64_t>(controllerDevicesTotal_);
        status.devicesProcessed = static_cast<std::uint64_t>(devicesProcessed_);
        status.devicesTotal = static_cast<std::uint64_t>(devicesTotal_);
    }
    // Overrides the state chosen above, even while the cancelled job is still on its way to
    // stopping, and lasts until the next start. Whether the job has ended is answered by Busy, not
    // by this state.
    if (!keepRunning_)
        status.state = VWDRPL::kReportCancelled;
    return status;
}

std::string SDReportHelper::GetReportText(int format)
{
    if (busy_)
        return std::string();
    return generator_.Render(format);
}

void SDReportHelper::WriteArchive(Common::OutputStream& stream)
{
    std::lock_guard<std::mutex> lock(archiveMutex_);
    // Checked under the lock: a job that starts after the check has to wait for archiveMutex_
    // before it can clear the archive being written.
    if (!busy_)
        archive_.WriteTo(stream);
}

void SDReportHelper::Shutdown()
{
    // Only for a running job, so that a finished one keeps reporting done instead of cancelled.
    // The join below is needed in both cases, as a finished job's thread is still held.
    if (busy_)
        keepRunning_ = false;
    JoinFinishedThread();
}

void SDReportHelper::ResetForTests()
{
    // Comes first because it may clear keepRunning_, which is set again below. The progress values
    // are left alone: StartReport zeroes them, and GetStatus does not show them when idle.
    Shutdown();
    std::lock_guard<std::mutex> lock(archiveMutex_);
    archive_.Clear();
    formatting_ = false;
    keepRunning_ = true;
}

SDReportHelper& ReportHolder()
{
    static SDReportHelper holder;
    return holder;
}

bool ReportJobBusy()
{
    return ReportHolder().Busy();
}

void ResetReportJobForTests()
{
    ReportHolder().ResetForTests();
}

} // namespace VWDRPL_PRIVATE

namespace VWDRPL {

bool BeginKDXReport(bool archive, CompletionNotification notification)
{
    return VWDRPL_PRIVATE::ReportHolder().StartReport(VWDRPL_PRIVATE::JoinedSelection(), false, false, archive,
                                                      std::move(notification));
}

bool BeginSSDReport(bool archive, CompletionNotification notification)
{
    return VWDRPL_PRIVATE::ReportHolder().StartReport(VWDRPL_PRIVATE::JoinedSelection(), false, true, archive,
                                                      std::move(notification));
}

void CancelReport()
{
    VWDRPL_PRIVATE::ReportHolder().Cancel();
}

ReportStatus GetReportStatus()
{
    return VWDRPL_PRIVATE::ReportHolder().GetStatus();
}

bool IsReportRunning()
{
    return VWDRPL_PRIVATE::ReportJobBusy();
}

std::string GetReportText(int format)
{
    return VWDRPL_PRIVATE::ReportHolder().GetReportText(format);
}

void WriteReportZip(Common::OutputStream& stream)
{
    VWDRPL_PRIVATE::ReportHolder().WriteArchive(stream);
}

void Shutdown()
{
    VWDRPL_PRIVATE::ReportHolder().Shutdown();
}

} // namespace VWDRPL
