#include "engine/render/RenderService.h"

#include <algorithm>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderState.h"
#include "engine/render/RenderTexturePool.h"

namespace engine {

namespace {
bool g_invertCulling = false;
}  // namespace

bool RenderState::InvertCulling() {
    return g_invertCulling;
}

void RenderState::SetInvertCulling(bool invert) {
    g_invertCulling = invert;
}

void RenderService::Render() {
    RenderTexturePool::Tick();
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    // A camera's hooks may switch other cameras off (or destroy them at once
    // in a tool); each is checked again just before it renders.
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    for (const Ref<Camera>& ref : order) {
        if (Camera* camera = ref.Get(); camera && camera->IsActiveAndEnabled()) {
            camera->Render(backend_.get());
        }
    }
}

}  // namespace engine
