/*
 * Prints through CUPS by collecting a cairo PDF in memory and sending it only when the document
 * ends. Open checks that the library loads and the queue exists, then settles the page size.
 * CreateSurface gives cairo a stream whose Write appends to mDocument, and EndDocument creates the
 * job and sends those bytes. The surface must be destroyed before EndDocument, because cairo
 * writes the last of the PDF when the surface is finished. Once there is a document to send,
 * failures go through Fail, which sets the error and cancels a job already created.
 */
#include "platform/lazy/Libcups.h"
#include "platform/print/CupsPrinter.h"
#include "platform/print/Printers.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace fbl::print {
namespace {

constexpr PrinterPage kA4 = {595, 842, 0, 0};

// Hundredths of a millimetre to points.
int32_t Points(int hundredthsOfMm) { return static_cast<int32_t>(hundredthsOfMm * 72.0 / 2540.0 + 0.5); }

// Owns what cupsGetNamedDest hands out.
struct Dest {
  cups_dest_t* dest;
  explicit Dest(const std::string& name) : dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr)) {}
  ~Dest() {
    if (dest) cupsFreeDests(1, dest);
  }
  // A copy would make two destructors free the same destination.
  Dest(const Dest&) = delete;
  Dest& operator=(const Dest&) = delete;
};

JobObserver& Observer() {
  static JobObserver observer;
  return observer;
}

void Notify(JobMoment moment, const std::string& queue, int jobId) {
  if (Observer()) Observer()(moment, queue, jobId);
}

// Sizes come in hundredths of a millimetre: 14800 by 21000 (A5) becomes 420 by 595 points. A size
// that is not positive counts as no page, so JobPage goes on to its next source.
std::optional<PrinterPage> PageOf(int width, int length) {
  if (width <= 0 || length <= 0) return std::nullopt;
  return PrinterPage{Points(width), Points(length), 0, 0};
}

// A size CUPS knows by name whatever the printer: PWG ("iso_a5_148x210mm"), legacy ("a5") or
// PPD ("A5", "Letter") names.
std::optional<PrinterPage> NamedPage(const std::string& media) {
  const pwg_media_t* named = pwgMediaForPWG(media.c_str());
  if (!named) named = pwgMediaForLegacy(media.c_str());
  if (!named) named = pwgMediaForPPD(media.c_str());
  return named ? PageOf(named->width, named->length) : std::nullopt;
}

// The sheet the job is drawn on: the media the job asks for, as the printer or CUPS knows it;
// else the queue's default media; A4 when neither is known.
PrinterPage JobPage(cups_dest_t* dest, const std::map<std::string, std::string>& options) {
  const auto media = options.find("media");
  const bool asked = media != options.end() && !media->second.empty();
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  cups_size_t size = {};
  std::optional<PrinterPage> page;
  // The printer's own media list is asked first. Without info, only the names CUPS knows and A4
  // remain.
  if (info && asked && cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, media->second.c_str(), 0, &size)) {
    page = PageOf(size.width, size.length);
  }
  if (!page && asked) page = NamedPage(media->second);
  if (!page && info && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size)) {
    page = PageOf(size.width, size.length);
  }
  if (info) cupsFreeDestInfo(info);
  return page ? *page : kA4;
}

}  // namespace

void SetJobObserver(JobObserver observer) { Observer() = std::move(observer); }

std::unique_ptr<CupsPrinter> CupsPrinter::Open(const std::string& queue, const std::string& title,
                                               const std::map<std::string, std::string>& options,
                                               std::string& error) {
  error.clear();
  if (!gLibcups.Available()) {
    error = "The printing system's client library could not be loaded: " + gLibcups.Error();
    return nullptr;
  }
  const Dest dest(queue);
  if (!dest.dest) {
    // A missing destination can also mean a server that does not answer, so that explanation is
    // preferred to the last CUPS error.
    const std::string unanswered = UnansweredServer();
    error = "No printer \"" + queue + "\": " + (unanswered.empty() ? cupsLastErrorString() : unanswered);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<CupsPrinter>(new CupsPrinter(queue, title, options, JobPage(dest.dest, options)));
}

CupsPrinter::CupsPrinter(std::string queue, std::string title, std::map<std::string, std::string> options,
                         PrinterPage page)
    : mQueue(std::move(queue)), mTitle(std::move(title)), mOptions(std::move(options)), mPage(page) {}

CupsPrinter::~CupsPrinter() = default;

cairo_status_t CupsPrinter::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* document = static_cast<std::vector<unsigned char>*>(closure);
  try {
    if (data && length) document->insert(document->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;  // never thrown through cairo
  }
  return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* CupsPrinter::CreateSurface(double width, double height) {
  // A second surface starts a new PDF instead of adding to the old one. Cairo keeps the address of
  // mDocument, so this object must outlive the surface.
  mDocument.clear();
  return cairo_pdf_surface_create_for_stream(Write, &mDocument, width, height);
}

bool CupsPrinter::Fail(const std::string& what) {
  // Copied before the queue is looked up again, since that lookup makes CUPS calls of its own that
  // can replace the last error.
  const std::string reason = cupsLastErrorString();
  // A queue deleted while its job was on the way makes the server speak of the job only.
  const bool gone = !Dest(mQueue).dest;
  mError = (gone ? "The printer \"" + mQueue + "\" went away during the job" : what) + ": " + reason;
  // When cupsCreateJob itself failed there is no job number and nothing to cancel. Clearing mJobId
  // afterwards keeps GetJobId from reporting a cancelled job.
  if (mJobId > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, mQueue.c_str(), mJobId, 0);
  mJobId = 0;
  return false;
}

bool CupsPrinter::EndDocument() {
  mError.clear();
  // Tested before the job is created, so an empty document leaves no job on the server.
  if (mDocument.empty()) {
    mError = "Nothing was drawn for the printer";
    return false;
  }
  cups_option_t* options = nullptr;
  int count = 0;
  // cupsAddOption returns the new count and may move the array, so both are carried from one call
  // to the next.
  for (const auto& [name, value] : mOptions) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  mJobId = cupsCreateJob(CUPS_HTTP_DEFAULT, mQueue.c_str(), mTitle.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (mJobId <= 0) return Fail("The printer refused the job");
  Notify(JobMoment::kCreated, mQueue, mJobId);

  // The final 1 marks this as the job's last document, so the server need not wait for more.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, mQueue.c_str(), mJobId, mTitle.c_str(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE) {
    return Fail("The printer refused the document");
  }
  Notify(JobMoment::kSending, mQueue, mJobId);
  constexpr size_t kChunk = 64 * 1024;
  for (size_t at = 0; at < mDocument.size(); at += kChunk) {
    // The last chunk is the remainder: 150000 bytes go as 65536, 65536 and 18928.
    const size_t n = std::min(kChunk, mDocument.size() - at);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(mDocument.data() + at), n) !=
        HTTP_STATUS_CONTINUE) {
      // Ends the document request already begun on this connection before Fail uses the connection
      // for its own calls.
      cupsFinishDocument(CUPS_HTTP_DEFAULT, mQueue.c_str());
      return Fail("Sending the document to the printer failed");
    }
  }
  // IPP status codes up to this one are the successful ones, so a job taken with some attributes
  // ignored still counts as printed.
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, mQueue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    return Fail("The printer did not take the document");
  }
  return true;
}

}  // namespace fbl::print
