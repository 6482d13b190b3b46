#include "ErrorReason.h"

#include <cerrno>

namespace ErrorReason {

QString ofErrno(int error)
{
    switch (error) {
    case EACCES:
        return QStringLiteral("アクセスが拒否されました");
    case EPERM:
        return QStringLiteral("この操作は許可されていません");
    case ENOSPC:
        return QStringLiteral("ディスクの空き領域が足りません");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限 (クォータ) を超えています");
#endif
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーがありません");
    case ENOTDIR:
        return QStringLiteral("パスの途中にフォルダーでないものがあります");
    case EISDIR:
        return QStringLiteral("フォルダーです");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case ELOOP:
        return QStringLiteral("シンボリックリンクです (またはリンクが多すぎます)");
    case EEXIST:
        return QStringLiteral("同じ名前のものがすでにあります");
    case EXDEV:
        return QStringLiteral("別のファイルシステムへは移せません");
    case EBUSY:
        return QStringLiteral("使用中です");
    case ETXTBSY:
        return QStringLiteral("実行中のファイルです");
    case EIO:
        return QStringLiteral("入出力エラーが起きました");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("デバイスがありません");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM:
        return QStringLiteral("メモリが足りません");
    case EINTR:
        return QStringLiteral("中断されました");
    case EAGAIN:
        return QStringLiteral("一時的に使えません");
    case EINVAL:
        return QStringLiteral("この操作はここではできません");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("ネットワーク上のファイルが無効になりました");
#endif
    case 0:
        return QStringLiteral("原因不明のエラーです");
    default:
        return QStringLiteral("システムエラー (エラー番号 %1) です").arg(error);
    }
}

QString ofFileError(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("読み込めません");
    case QFileDevice::WriteError:
        return QStringLiteral("書き込めません");
    case QFileDevice::ResourceError:
        return QStringLiteral("ディスクの空き領域などが足りません");
    case QFileDevice::OpenError:
        return QStringLiteral("開けません");
    case QFileDevice::AbortError:
        return QStringLiteral("中止されました");
    case QFileDevice::TimeOutError:
        return QStringLiteral("時間切れになりました");
    case QFileDevice::RemoveError:
        return QStringLiteral("削除できません");
    case QFileDevice::RenameError:
        return QStringLiteral("名前を変えられません");
    case QFileDevice::PositionError:
        return QStringLiteral("読み書きする位置を移せません");
    case QFileDevice::ResizeError:
        return QStringLiteral("大きさを変えられません");
    case QFileDevice::PermissionsError:
        return QStringLiteral("アクセス権を変えられません");
    case QFileDevice::CopyError:
        return QStringLiteral("コピーできません");
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("原因不明のエラーです");
}

} // namespace ErrorReason
