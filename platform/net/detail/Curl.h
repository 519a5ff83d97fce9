/*
 * Ties each kind of curl handle to a std::unique_ptr whose deleter calls the matching curl cleanup
 * function, so the owner's type decides how it is released.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

namespace net::detail {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    // Frees every node from the given one on, so a CurlList has to hold the head.
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

// curl's process-wide set-up, done once before the first handle.
void EnsureCurlGlobalInit();

}  // namespace net::detail
