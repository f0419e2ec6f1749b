// WebAssembly's C library numbers errno in an order of its own (ENOSPC is
// 51, EBADF 8); users see the numbers that Linux gives the same errors, as
// the other builds show them.
#include <cerrno>

#include "platform/system_error_number.h"

namespace varnolux {

// Maps each errno value of this C library to the number Linux gives the same error, so that EIO
// comes back as 5 and EAGAIN as 11.
int SystemErrorNumber(int posixError) {
  // Every case label must be a distinct constant, so two of these names sharing one value in this
  // C library would stop the build.
  switch (posixError) {
    // clang-format off
    case EPERM: return 1;          case ENOENT: return 2;         case ESRCH: return 3;
    case EINTR: return 4;          case EIO: return 5;            case ENXIO: return 6;
    case E2BIG: return 7;          case ENOEXEC: return 8;        case EBADF: return 9;
    case ECHILD: return 10;        case EAGAIN: return 11;        case ENOMEM: return 12;
    case EACCES: return 13;        case EFAULT: return 14;        case ENOTBLK: return 15;
    case EBUSY: return 16;         case EEXIST: return 17;        case EXDEV: return 18;
    case ENODEV: return 19;        case ENOTDIR: return 20;       case EISDIR: return 21;
    case EINVAL: return 22;        case ENFILE: return 23;        case EMFILE: return 24;
    case ENOTTY: return 25;        case ETXTBSY: return 26;       case EFBIG: return 27;
    case ENOSPC: return 28;        case ESPIPE: return 29;        case EROFS: return 30;
    case EMLINK: return 31;        case EPIPE: return 32;         case EDOM: return 33;
    case ERANGE: return 34;        case EDEADLK: return 35;       case ENAMETOOLONG: return 36;
    case ENOLCK: return 37;        case ENOSYS: return 38;        case ENOTEMPTY: return 39;
    case ELOOP: return 40;         case ENOMSG: return 42;        case EIDRM: return 43;
    case ENODATA: return 61;       case ETIME: return 62;         case ENOLINK: return 67;
    case EPROTO: return 71;        case EBADMSG: return 74;       case EOVERFLOW: return 75;
    case EILSEQ: return 84;        case ENOTSOCK: return 88;      case EMSGSIZE: return 90;
    case EOPNOTSUPP: return 95;    case EADDRINUSE: return 98;    case ENETDOWN: return 100;
    case ENETUNREACH: return 101;  case ECONNABORTED: return 103; case ECONNRESET: return 104;
    case ENOBUFS: return 105;      case ENOTCONN: return 107;     case ETIMEDOUT: return 110;
    case ECONNREFUSED: return 111; case EHOSTUNREACH: return 113; case ESTALE: return 116;
    case EDQUOT: return 122;       case ECANCELED: return 125;
    // clang-format on
    default:
      // A value with no case is passed through unchanged, in this library's own numbering.
      return posixError;
  }
}

}  // namespace varnolux
