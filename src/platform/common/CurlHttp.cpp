/*
 * Runs HTTP exchanges over libcurl on two paths that share Prepare, the curl callbacks and Finish.
 * Start puts a transfer on the multi handle, and Pump advances it, fills in its response and marks
 * it finished for the CurlCall the caller holds. StartBackground queues a job that WorkerLoop
 * performs, blocking, on its own thread; the result waits in done_ until Pump runs its callback.
 * mutex_ guards the two queues and the pending count. The multi handle and its map have no lock,
 * so Start, Pump and the end of a CurlCall belong on one thread.
 */
#include "platform/common/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/io/Log.h"
#include "platform/common/NetworkMonitor.h"

namespace platform {

using engine::net::HttpRequest;
using engine::net::HttpResponse;

namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
// The local static makes curl's global set-up run once. Multi's constructor calls this, and
// CurlHttp builds its Multi before it starts a worker, so no thread makes an easy handle earlier.
void EnsureCurl() {
    static GlobalInit once;
}

// One exchange's easy handle, its header list and what has arrived.
struct Exchange {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // Curl reads a request body straight from here, so this must not change while the transfer
    // runs.
    HttpRequest request;
    HttpResponse response;
    std::size_t maxBody = 0;
    bool tooLong = false;
    const std::atomic<bool>* abort = nullptr;  // background: set when the engine shuts down
    bool finished = false;
    // Curl writes into this buffer and also holds the Exchange's address for its callbacks, so an
    // Exchange must stay where it is once prepared.
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list.
    ~Exchange() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

// Curl calls this for each piece of the body. The piece that would pass the limit is dropped
// whole: with a limit of 1000 and 900 bytes held, 100 more fit and 101 end the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    size_t n = size * count;
    if (ex->response.body.size() + n > ex->maxBody) {
        ex->tooLong = true;
        return 0;  // makes curl stop with a write error
    }
    ex->response.body.append(data, n);
    return n;
}

// The request's own cap on the answer's body (a download names its own), else the transport's.
std::size_t BodyLimit(const HttpRequest& request, std::size_t transportLimit) {
    return request.maxBodyBytes > 0 ? request.maxBodyBytes : transportLimit;
}

// Keeps the reason phrase of the last status line (after a 100 Continue, the final one).
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<Exchange*>(user);
    size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13. A
        // status line without a phrase leaves it empty.
        auto first = line.find(' ');
        auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        std::string reason = second == std::string::npos ? std::string() : line.substr(second + 1);
        while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
        ex->response.reason = reason;
    }
    return n;
}

// A result other than 0 makes curl abort the transfer, so shutting down need not wait for a slow
// server.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* ex = static_cast<Exchange*>(user);
    return ex->abort && ex->abort->load() ? 1 : 0;
}

// False (with the reason in the response) when the URL is refused before anything is sent.
bool Prepare(Exchange& ex, long connectTimeout) {
    std::string why;
    if (!engine::net::IsAllowedUrl(ex.request.url, &why)) {
        engine::Log::Warning("http: refused " + ex.request.url + ": " + why);
        ex.response.error = "refused: " + why;
        return false;
    }
    ex.easy = curl_easy_init();
    if (!ex.easy) {
        ex.response.error = "cannot create a transfer";
        return false;
    }
    CURL* e = ex.easy;
    curl_easy_setopt(e, CURLOPT_URL, ex.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as the answer itself, so no address is fetched that IsAllowedUrl has
    // not seen.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    // With 0 or less there is no limit on the whole exchange, only the one on connecting.
    if (ex.request.timeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT, ex.request.timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, ex.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &ex);
    if (ex.abort) {
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &ex);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    }
    const std::string& method = ex.request.method;
    // POSTFIELDS keeps a pointer and copies nothing. The explicit size lets a body hold zero
    // bytes. A body given with GET is not sent.
    if (method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, ex.request.body.data());
    } else if (method != "GET") {
        // This changes only the verb; setting the fields below is what makes curl send a body, as
        // for a PUT.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!ex.request.body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, ex.request.body.data());
        }
    }
    for (const auto& [name, value] : ex.request.headers)
        ex.headers = curl_slist_append(ex.headers, (name + ": " + value).c_str());
    // A name with nothing after the colon tells curl to leave that header out.
    ex.headers = curl_slist_append(ex.headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, ex.headers);
    return true;
}

// A status line counts as an answer even when the transfer fails later. A connection lost halfway
// through a 200 gives status 200, answered true, an error and the part received; a failed
// connection gives status 0 and an empty body. Callers must therefore look at the error as well as
// the status.
void Finish(Exchange& ex, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(ex.easy, CURLINFO_RESPONSE_CODE, &status);
    ex.response.status = status;
    ex.response.answered = status != 0;
    if (code != CURLE_OK) {
        ex.response.error =
            ex.tooLong ? "answer too long" : (ex.errorText[0] ? ex.errorText : curl_easy_strerror(code));
        if (!ex.response.answered) ex.response.body.clear();
    }
}

}  // namespace

// --- the main-loop path ----------------------------------------------------------------------

struct CurlHttp::Multi {
    CURLM* handle = nullptr;
    // Keyed by easy handle, since that is what curl's completion messages carry.
    std::map<CURL*, std::shared_ptr<Exchange>> running;
    std::shared_ptr<NetworkMonitor> monitor;

    Multi() {
        EnsureCurl();
        handle = curl_multi_init();
    }
    ~Multi() {
        // Handles must leave the multi handle before they are cleaned up. An Exchange still held
        // by a CurlCall outlives this and frees its handle later.
        for (auto& [easy, ex] : running) curl_multi_remove_handle(handle, easy);
        running.clear();
        curl_multi_cleanup(handle);
    }
    // Detaches before erasing, because the erase may drop the last reference and free the handle.
    // An unknown handle is ignored.
    void Remove(CURL* easy) {
        auto it = running.find(easy);
        if (it == running.end()) return;
        curl_multi_remove_handle(handle, easy);
        running.erase(it);
    }
};

namespace {

class CurlCall : public engine::net::HttpCall {
  public:
    // The weak pointer lets a call outlive the CurlHttp that made it.
    CurlCall(std::weak_ptr<CurlHttp::Multi> multi, std::shared_ptr<Exchange> ex)
        : multi_(std::move(multi)), ex_(std::move(ex)) {}
    ~CurlCall() override {
        // Dropping an unfinished call cancels its transfer. If the Multi is gone, its destructor
        // has already detached the handle.
        if (!ex_->finished)
            if (auto m = multi_.lock()) m->Remove(ex_->easy);
    }
    bool done() const override { return ex_->finished; }
    const HttpResponse& response() const override { return ex_->response; }

  private:
    std::weak_ptr<CurlHttp::Multi> multi_;
    std::shared_ptr<Exchange> ex_;
};

// A refused request never reached the network and says nothing about it. The prefix must match the
// one Prepare writes.
void Report(NetworkMonitor* monitor, const HttpResponse& r) {
    if (!monitor) return;
    if (r.answered)
        monitor->ReportAnswer();
    else if (r.error.rfind("refused: ", 0) != 0)
        monitor->ReportNoAnswer();
}

}  // namespace

CurlHttp::CurlHttp(Options options, std::shared_ptr<NetworkMonitor> monitor)
    : options_(options), monitor_(std::move(monitor)), multi_(std::make_shared<Multi>()) {
    multi_->monitor = monitor_;
    // At least one worker, or background jobs would never run. The threads start last, when the
    // members they use exist.
    for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

CurlHttp::~CurlHttp() {
    {
        // Under the lock, so a worker between its check and its wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        // This also aborts running transfers through OnProgress. Jobs still queued are dropped,
        // and callbacks not yet pumped do not run.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

std::unique_ptr<engine::net::HttpCall> CurlHttp::Start(HttpRequest request) {
    auto ex = std::make_shared<Exchange>();
    ex->request = std::move(request);
    ex->maxBody = BodyLimit(ex->request, options_.maxBodyBytes);
    if (!Prepare(*ex, options_.connectTimeoutSeconds)) {
        // A failure to start comes back as a call that is already finished, so callers handle it
        // like any other failed response.
        ex->finished = true;
        return std::make_unique<engine::net::FinishedCall>(ex->response);
    }
    if (curl_multi_add_handle(multi_->handle, ex->easy) != CURLM_OK) {
        ex->response.error = "cannot start the transfer";
        ex->finished = true;
        return std::make_unique<engine::net::FinishedCall>(ex->response);
    }
    multi_->running[ex->easy] = ex;
    // Let it start connecting now rather than a frame later.
    int active = 0;
    curl_multi_perform(multi_->handle, &active);
    // Even if the transfer ended in that first step, done() stays false until Pump reads curl's
    // message.
    return std::make_unique<CurlCall>(multi_, ex);
}

void CurlHttp::Pump() {
    if (!multi_->running.empty()) {
        int active = 0;
        curl_multi_perform(multi_->handle, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = multi_->running.find(msg->easy_handle);
            if (it == multi_->running.end()) continue;
            // Keeps the Exchange alive past Remove. The result is read from msg before that, since
            // removing the handle invalidates the message.
            std::shared_ptr<Exchange> ex = it->second;
            Finish(*ex, msg->data.result);
            ex->finished = true;
            multi_->Remove(ex->easy);
            Report(monitor_.get(), ex->response);
        }
    }
    // Background completions run here, on the main thread, in the order they finished.
    std::deque<Done> ready;
    {
        // Taking the whole queue at once lets callbacks run without the lock; one that calls
        // StartBackground would otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(done_);
    }
    for (Done& d : ready) {
        // Comes before the callback, which takes the response away by move.
        Report(monitor_.get(), d.response);
        if (d.onDone) {
            try {
                d.onDone(std::move(d.response));
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("http: a background completion failed: ") + e.what());
            }
        }
        // Lowered only after the callback, so InFlight still counts a completion while it is being
        // handled.
        std::lock_guard<std::mutex> lock(mutex_);
        --backgroundPending_;
    }
}

// With main-loop transfers running, this waits on their sockets. Otherwise it waits for a
// background completion; the condition looks at done_, so the wake-up for a new job does not end
// it.
void CurlHttp::WaitForActivity(int milliseconds) {
    if (!multi_->running.empty()) {
        int fds = 0;
        curl_multi_poll(multi_->handle, nullptr, 0, milliseconds, &fds);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !done_.empty(); });
}

// Two running calls plus one job queued, one in a worker and one waiting for Pump make 5.
int CurlHttp::InFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(multi_->running.size()) + backgroundPending_;
}

void CurlHttp::StartBackground(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++backgroundPending_;
    jobs_.push_back(Job{std::move(request), std::move(onDone)});
    // Workers and WaitForActivity share wake_, so waking just one thread could pick the one that
    // cannot take the job.
    wake_.notify_all();
}

void CurlHttp::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
            // Checked before the queue, so a stop leaves the remaining jobs untouched.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A client of its own for each request.
        Exchange ex;
        ex.request = std::move(job.request);
        ex.maxBody = BodyLimit(ex.request, options_.maxBodyBytes);
        ex.abort = &stopping_;
        // A refused request skips the transfer but is still queued below, so its callback hears
        // the reason.
        if (Prepare(ex, options_.connectTimeoutSeconds)) Finish(ex, curl_easy_perform(ex.easy));
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(Done{std::move(ex.response), std::move(job.onDone)});
        wake_.notify_all();
    }
}

}  // namespace platform
