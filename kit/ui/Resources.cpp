/*
 * Finds the app's resources folder once and lists the picture names; search tries NV_SOURCE_DIR,
 * then each folder up from the executable, then a build-time path, and folder caches the result
 * for the whole process.
 */
#include "kit/ui/Resources.h"

#include "kit/base/NeverDestroyed.h"

#include <cstdlib>
#include <system_error>

namespace kit {

namespace {

const char* const kPictureNames[] = {
    "推荐",
    "推荐-选中效果",
    "分类",
    "分类-选中效果",
    "直播",
    "直播-选中效果",
    "侧拉框按钮",
    "tou",
    "搜索-图标",
    "搜索-清除按钮",
    "搜索-结果-返回按钮",
    "全屏播放-返回按钮",
    "全屏播放-选集列表",
    "全屏播放-收藏按钮",
    "全屏播放-收藏按钮-点击效果",
    "全屏播放-播放",
    "全屏播放-暂停",
    "全屏播放-播放进度按钮",
    "影片-全屏播放",
    "全屏播放-下一曲",
    "全屏播放-快进",
    "全屏播放-快退",
    "全屏播放-静音",
    "全屏播放-有声",
    "更多-屏幕亮度-大",
    "全屏播放-集数框-选中下载",
    "影片-底部收藏",
    "影片-底部缓存",
    "最近-删除",
    "最近-离线缓存(等待）",
    "最近-离线缓存（下载）",
    "最近-离线缓存（暂停）",
    "观看记录",
    "下载记录",
    "我的-我的收藏",
    "我的-系统消息",
    "我的-设置",
    "央视内容页",
    "默认加载",
    "默认加载图",
    "最近-观看记录-初始状态背景图",
    "backGroundImage",
};

bool hasImages(const std::filesystem::path& folder)
{
    // A candidate counts only if it has an images subfolder; the error_code form returns false
    // instead of throwing on unreadable paths.
    std::error_code error;
    return std::filesystem::is_directory(folder / "images", error);
}

std::filesystem::path search()
{
    if (const char* source = std::getenv("NV_SOURCE_DIR"); source && *source)
        if (auto folder = std::filesystem::path(source) / "resources"; hasImages(folder))
            return folder;
    std::error_code error;
    // Reads the running executable's path through /proc; if that fails, the walk up is skipped.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (auto dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (hasImages(dir / "resources"))
                return dir / "resources";
            if (hasImages(dir / "share" / "nurrivideo" / "resources"))
                return dir / "share" / "nurrivideo" / "resources";
            // The root is its own parent, so this stops the loop there.
            if (dir == dir.root_path())
                break;
        }
    }
    // Falls back to the build-time path even if it has no images folder.
    return NV_SOURCE_RESOURCES;
}

} // namespace

std::filesystem::path Resources::folder()
{
    // Found once; pictures are loaded by name on any thread, also while the process ends.
    static const NeverDestroyed<std::filesystem::path> found(search());
    return *found;
}

std::span<const char* const> Resources::pictureNames()
{
    return kPictureNames;
}

} // namespace kit
