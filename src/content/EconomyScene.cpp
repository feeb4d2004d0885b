#include "content/EconomyScene.h"

#include "engine/Visuals.h"
#include "game/economy/FairyManager.h"

void AuthorFairies(Scene& scene, FairyManager* fairies, SceneObject* templates, const std::vector<FairyRecord>& list) {
  for (const FairyRecord& r : list) {
    auto data = std::make_shared<FairyItemData>(*r.data);
    if (r.templateSprite) {
      SceneObject* tmpl = scene.CreateObject("Fairy_" + data->id, templates);
      tmpl->size = {60, 60};
      Image* img = tmpl->AddComponent<Image>();
      img->sprite = *r.templateSprite;
      img->preserveAspect = true;
      tmpl->AddComponent<CanvasGroup>();
      tmpl->AddComponent<FairyItem>();
      data->fairyTemplate = tmpl;
    }
    fairies->fairyItemDatas.push_back(data);
  }
}
