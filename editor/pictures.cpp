#include "editor/pictures.h"

#include <array>
#include <string>

#include "episode/picture.h"

namespace krz {

namespace {

struct PictureFile {
    const char* name;
    ImageStorage EditorPictures::*storage;
};

// The episode pictures in the order they are loaded.
constexpr std::array<PictureFile, 25> episode_pictures{{
    {"key01", &EditorPictures::key01},       {"key02", &EditorPictures::key02},
    {"key03", &EditorPictures::key03},       {"key04", &EditorPictures::key04},
    {"door_y", &EditorPictures::door_y},     {"door_m", &EditorPictures::door_m},
    {"door_g", &EditorPictures::door_g},     {"door_p", &EditorPictures::door_p},
    {"tankn", &EditorPictures::tankn},       {"tanke", &EditorPictures::tanke},
    {"tanks", &EditorPictures::tanks},       {"tankw", &EditorPictures::tankw},
    {"tbot02", &EditorPictures::tbot02},     {"hwall01", &EditorPictures::hwall01},
    {"vwall01", &EditorPictures::vwall01},   {"hwall02", &EditorPictures::hwall02},
    {"vwall02", &EditorPictures::vwall02},   {"sqwall01", &EditorPictures::sqwall01},
    {"sqwall02", &EditorPictures::sqwall02}, {"sqwall03", &EditorPictures::sqwall03},
    {"sqwall04", &EditorPictures::sqwall04}, {"border01", &EditorPictures::border01},
    {"krzkeys1", &EditorPictures::krzkeys1}, {"energy01", &EditorPictures::energy01},
    {"exit01", &EditorPictures::exit01},
}};

// Index = cell code; null where the code has no picture.
constexpr std::array<ImageStorage EditorPictures::*, cell::highest + 1> cell_pictures{
    nullptr,
    &EditorPictures::sqwall01,
    &EditorPictures::door_g,
    &EditorPictures::door_m,
    &EditorPictures::door_p,
    &EditorPictures::door_y,
    &EditorPictures::key01,
    &EditorPictures::key02,
    &EditorPictures::key03,
    &EditorPictures::key04,
    &EditorPictures::tbot02,
    &EditorPictures::sqwall02,
    &EditorPictures::sqwall03,
    &EditorPictures::sqwall04,
    &EditorPictures::hwall01,
    &EditorPictures::vwall01,
    &EditorPictures::hwall02,
    &EditorPictures::vwall02,
    &EditorPictures::exit01,
};

}  // namespace

void load_editor_pictures(EditorPictures& pictures, int episode) {
    const std::string suffix = episode_suffix(episode);
    for (const PictureFile& file : episode_pictures) {
        load_picture(file.name + suffix, pictures.*file.storage);
    }
    load_picture("title1.123", pictures.title1);
    load_picture("title2.123", pictures.title2);
}

const ImageStorage* cell_picture(const EditorPictures& pictures, int code) {
    if (code < 0 || code > cell::highest || cell_pictures[static_cast<std::size_t>(code)] == nullptr) {
        return nullptr;
    }
    return &(pictures.*cell_pictures[static_cast<std::size_t>(code)]);
}

}  // namespace krz
