#include "uploader/FTPUploadStream.h"

#include "uploader/MyFTP.h"

#include <algorithm>

FTPUploadStream::FTPUploadStream(MyFTP& ftp, std::unique_ptr<FTPSocket> data) : ftp(ftp), data(std::move(data))
{
}

FTPUploadStream::~FTPUploadStream()
{
    Close();
}

bool FTPUploadStream::Close()
{
    if (closed)
        return accepted;
    closed = true;
    const bool dataClean = data->Close() && IsOk();
    const FTPSocket::StopCheck& stop = ftp.StopCheck();
    const std::chrono::milliseconds limit = stop && stop() ? std::min(ftp.Timeout(), StopGrace) : ftp.Timeout();
    // The reply is read whatever happened to the data, so that the control
    // connection stays in step for the next job.
    const bool replyOk = ftp.ReadTransferReply(limit);
    accepted = dataClean && replyOk;
    return accepted;
}

size_t FTPUploadStream::OnSysWrite(const void* buffer, size_t size)
{
    const size_t sent = data->Send(buffer, size, ftp.Timeout(), ftp.StopCheck());
    // The worker writes again what a short write left, so only the last
    // write tells whether the stream is whole.
    m_lasterror = sent < size ? wxSTREAM_WRITE_ERROR : wxSTREAM_NO_ERROR;
    return sent;
}
