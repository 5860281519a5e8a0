#pragma once

#include "uploader/FTPSocket.h"

#include <wx/stream.h>

#include <memory>

class MyFTP;

// The data connection of one STOR. Close() ends the data connection and
// reads the server's final reply: it is true only when the last write went
// out whole (the caller writes again what a short write left), the
// connection closed cleanly and the reply was 2xx, which is the proof that
// the server holds what was sent.
class FTPUploadStream : public wxOutputStream
{
public:
    // Longest wait for the final reply once a stop has been asked.
    static constexpr std::chrono::milliseconds StopGrace{3000};

    FTPUploadStream(MyFTP& ftp, std::unique_ptr<FTPSocket> data);
    ~FTPUploadStream() override;

    bool Close() override;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override;

private:
    MyFTP& ftp;
    std::unique_ptr<FTPSocket> data;
    bool closed = false;
    bool accepted = false;
};
